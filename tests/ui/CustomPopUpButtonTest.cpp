/*
 * Builds a pop-up button, calls awakeFromNib and reads the colours, title frame and state number
 * back from its cell. State 0 is normal, 1 hovered and 2 menu open; pointer events and the popup
 * calls move between them. The scoped image resources decide whether the bezel has skin images to
 * draw from.
 */
#include "UiTestSupport.h"

#include <ui/controls/CustomPopUpButton.h>

#include <QTest>

#include <gtest/gtest.h>

TEST(CustomPopUpButtonTest, WithoutSkinImagesTheBezelIsDarkGrey)
{
    ScopedImageResources empty;
    CustomPopUpButton popUp;
    popUp.addItem(QStringLiteral("Missing files"));
    popUp.resize(150, 24);
    popUp.awakeFromNib();
    const QImage image = renderWidget(&popUp);
    EXPECT_EQ(image.pixel(2, 2), QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3).rgb());
    EXPECT_FALSE(isUniform(image)) << "the title is drawn";
}

TEST(CustomPopUpButtonTest, TitleFrameLeavesRoomForTheRightCap)
{
    ScopedImageResources resources;
    resources.writeSkin(QStringLiteral("flat_dropdown_btn"), {20, 24},
                        [](const QString &, const QString &) { return QColor(Qt::gray); });
    CustomPopUpButton popUp;
    popUp.awakeFromNib();
    // The title starts 6 from the left and is 128 wide, so 150 - 6 - 128 = 16 stays free at the
    // right end.
    EXPECT_EQ(popUp.cell()->titleFrameForFrame({0, 0, 150, 24}), QRectF(6, -2, 128, 24));
}

TEST(CustomPopUpButtonTest, StatesFollowPointerMenuAndTrackingSwitch)
{
    CustomPopUpButton popUp;
    popUp.addItems({QStringLiteral("One"), QStringLiteral("Two")});
    popUp.resize(150, 24);
    popUp.awakeFromNib();
    EXPECT_EQ(popUp.cell()->normalTextColor(),
              QColor::fromRgbF(190 / 255.0, 190 / 255.0, 190 / 255.0));

    sendEnter(&popUp);
    EXPECT_EQ(popUp.cell()->buttonState(), 1);
    sendLeave(&popUp);
    EXPECT_EQ(popUp.cell()->buttonState(), 0);

    popUp.show();
    popUp.showPopup();
    EXPECT_EQ(popUp.cell()->buttonState(), 2);
    popUp.hidePopup();
    EXPECT_EQ(popUp.cell()->buttonState(), 1) << "hovered once the menu closed";

    popUp.setIsDisableTrackingArea(true);
    sendLeave(&popUp);
    EXPECT_EQ(popUp.cell()->buttonState(), 1);
    popUp.setIsDisableTrackingArea(false);

    // State 2 is set by hand with no menu open, so the leave event has to keep it because of the
    // number alone.
    popUp.cell()->setButtonState(2);
    sendLeave(&popUp);
    EXPECT_EQ(popUp.cell()->buttonState(), 2) << "only the hovered state returns to normal";
}
