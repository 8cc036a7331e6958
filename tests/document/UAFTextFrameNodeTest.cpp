// The text frame node: what a text box keeps in the file and how it is rebuilt, fitted to its
// text at the album's scale with a new identifier.
#include "AlbumNodeSupport.h"

#include <document/UAFDictionaryToTextFrameDeserializer_1_0_0.h>

#include <designer/objects/DVTextFrame.h>

#include <gtest/gtest.h>

using nlohmann::json;
using namespace AlbumNodes;

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace UAFTextFrameNodeTestLocal {

// Writing a text box needs no album, unlike writing a spread. Reading does depend on one, because
// the font scale comes from the album held by passes.
class TextFrameNodeTest : public ::testing::Test
{
protected:
    json write(const DVTextFramePtr &textFrame)
    {
        return Passes::nodeOf(
            passes.writers().textElementSerializer(passes.write, textFrame.get()));
    }
    DVTextFramePtr read(const json &node)
    {
        return passes.readers().textFrameDeserializer(passes.read, &node)->deserializedObject();
    }
    // Builds a complete node and then replaces whole top-level values. Passing "text_frame" would
    // therefore replace the entire rectangle, and a key can't be removed this way; tests that need
    // either edit the returned copy. The rectangle has no rotate_angle, so the plain node also
    // covers a missing angle.
    static json node(const json &changes = json::object())
    {
        json node{{"text_frame",
                   {{"x", 100}, {"y", 200}, {"width", 500}, {"height", 80}, {"z_position", 3}}},
                  {"content", "Anna & Tom"},
                  {"color", "#ff0000"},
                  {"font_family", "DejaVu Sans"},
                  {"font_size", 24},
                  {"kerling", 0},
                  {"bold", false},
                  {"italic", false},
                  {"underline", false}};
        for (const auto &item : changes.items())
            node[item.key()] = item.value();
        return node;
    }

    Passes passes{album()};
};

} // namespace UAFTextFrameNodeTestLocal

using namespace UAFTextFrameNodeTestLocal;

TEST_F(TextFrameNodeTest, ATextBoxComesBackFittedWithANewIdentifier)
{
    // The same content is read twice to show that the identifier is made on each read and not
    // derived from the node. 36 characters are 32 hex digits and 4 hyphens, without braces.
    const DVTextFramePtr first = read(node());
    const DVTextFramePtr second = read(node());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->uuid().size(), 36);
    EXPECT_NE(first->uuid(), second->uuid());
    EXPECT_EQ(first->text(), QStringLiteral("Anna & Tom"));
    EXPECT_EQ(first->colorOfText(), QColor(255, 0, 0));
    EXPECT_EQ(first->fontName(), QStringLiteral("DejaVu Sans"));
    // This needs DejaVu Sans to be installed where the test runs; a family that is not found
    // leaves the box without a font.
    ASSERT_TRUE(first->hasTextFont());
    EXPECT_EQ(first->textFont().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(first->textFontSize(), 24);
    EXPECT_EQ(first->index(), 3);
    EXPECT_EQ(first->rotateAngle(), 0);
    // 12 inches of output at 300 pixels per inch: 3600 / 2048 x 72 / 300 points per unit.
    EXPECT_EQ(first->additionalFontScale(), 0.421875);
    EXPECT_EQ(UAFDictionaryToTextFrameDeserializer_1_0_0::textScaleFactor(passes.readAlbum.get()),
              0.421875);
    // Without an album there is no size to scale by, and the factor is 0.
    EXPECT_EQ(UAFDictionaryToTextFrameDeserializer_1_0_0::textScaleFactor(nullptr), 0);
    // The stored 500 units give way to the width the text needs plus 10, at the stored origin.
    const QRectF box = first->frame();
    // Fitting changes the size only. The exact width depends on the font, so the checks give
    // bounds: more than the margin alone, less than the stored 500.
    EXPECT_EQ(box.topLeft(), QPointF(100, 200));
    EXPECT_GT(box.width(), DVTextFrame::kFittedWidthMargin);
    EXPECT_LT(box.width(), 500);
    EXPECT_GT(box.height(), 0);
    DVTextFramePtr longer = read(node({{"content", "Anna & Tom, 14 June"}}));
    EXPECT_GT(longer->frame().width(), box.width());
}

TEST_F(TextFrameNodeTest, WrittenValuesAreReadBack)
{
    DVTextFramePtr textFrame = read(node({{"bold", true}, {"underline", true}, {"kerling", 40}}));
    textFrame->setRotateAngle(12.5);
    // 0.5 of 255 is 127.5, and the expected 7f is 127: the channel is cut, not rounded up to 80.
    textFrame->setColorOfText(QColor::fromRgbF(0.5f, 0.0f, 1.0f));
    const json written = write(textFrame);
    // As many top-level keys as node() builds; the angle goes inside text_frame and does not add
    // one.
    EXPECT_EQ(written.size(), 9u);
    EXPECT_EQ(written.at("color"), "#7f00ff");
    EXPECT_EQ(written.at("kerling"), 40);
    EXPECT_EQ(written.at("bold"), true);
    EXPECT_EQ(written.at("italic"), false);
    EXPECT_EQ(written.at("underline"), true);
    EXPECT_EQ(written.at("font_family"), "DejaVu Sans");
    // The angle of a text box is stored with its own sign, unlike that of a placed image, which is
    // stored negated.
    EXPECT_EQ(written.at("text_frame").at("rotate_angle"), 12.5);
    EXPECT_EQ(written.at("text_frame").at("z_position"), 3);

    const DVTextFramePtr back = read(written);
    EXPECT_EQ(back->rotateAngle(), 12.5);
    EXPECT_EQ(back->textFontKerling(), 40);
    EXPECT_TRUE(back->isBold());
    EXPECT_TRUE(back->isUnderlined());
    // Reading fits the box again, and the same text at the same scale must give the same
    // rectangle, or a box would change size each time an album is saved and opened.
    EXPECT_EQ(back->frame(), textFrame->frame());
    EXPECT_EQ(Passes::nodeOf(passes.writers().textElementSerializer(passes.write, nullptr)),
              json(nullptr));
    EXPECT_EQ(passes.readers().textFrameDeserializer(passes.read, nullptr)->deserializedObject(),
              nullptr);
}

TEST_F(TextFrameNodeTest, TrackingIsCutTowardZero)
{
    // The negative case tells cutting from rounding down: -2.9 must give -2, where rounding down
    // would give -3.
    for (const auto &[stored, read] :
         std::initializer_list<std::pair<json, qint64>>{{2.9, 2}, {-2.9, -2}, {3, 3}, {-40, -40}}) {
        SCOPED_TRACE(stored.dump());
        // The loop variable named read hides the fixture's method, hence this->.
        EXPECT_EQ(this->read(node({{"kerling", stored}}))->textFontKerling(), read);
    }
    EXPECT_EQ(write(this->read(node({{"kerling", 3}}))).at("kerling"), 3);
}

TEST_F(TextFrameNodeTest, ColoursAndAngleReadAsTheNodeSays)
{
    struct Case
    {
        json color;
        QColor read;
    };
    // The leading # is optional. Null means white, as does a missing colour, but text that can't
    // be read as a colour gives black.
    for (const Case &c : {Case{"#ff0000", QColor(255, 0, 0)}, Case{"ff0000", QColor(255, 0, 0)},
                          Case{nullptr, QColor(Qt::white)}, Case{"#zz", QColor(Qt::black)}}) {
        SCOPED_TRACE(c.color.dump());
        EXPECT_EQ(read(node({{"color", c.color}}))->colorOfText(), c.read);
    }
    json noColor = node();
    noColor.erase("color");
    EXPECT_EQ(read(noColor)->colorOfText(), QColor(Qt::white));
    json nullAngle = node();
    // Set inside the nested object so that the rectangle keeps its other values. A null angle
    // reads as 0, like a missing one.
    nullAngle["text_frame"]["rotate_angle"] = nullptr;
    EXPECT_EQ(read(nullAngle)->rotateAngle(), 0);
}

TEST_F(TextFrameNodeTest, AFamilyThisMachineLacksKeepsItsName)
{
    const DVTextFramePtr missing = read(node({{"font_family", "Nowhere Grotesk"}}));
    // The box keeps the name but holds no font, so code that uses the font has to ask
    // hasTextFont() first.
    EXPECT_FALSE(missing->hasTextFont());
    EXPECT_EQ(missing->fontName(), QStringLiteral("Nowhere Grotesk"));
    // Written again under its own family, so it finds its font where that is installed.
    EXPECT_EQ(write(missing).at("font_family"), "Nowhere Grotesk");
}
