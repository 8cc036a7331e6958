/*
 * Provides mouse helpers and recording implementations of the interfaces through which the
 * inspector talks to its surroundings. A test sets the public answer fields, drives a view, then
 * reads the public lists and counters that the overrides filled. The recorders mostly just log,
 * but the crop update also writes zoom and offset into the test's frame. Nothing here clears a
 * log, so a test that checks several steps has to compare with an earlier state or clear the list
 * itself.
 */
#pragma once
#include <projectwindow/inspector/ClientProofingView.h>
#include <projectwindow/inspector/ClientProofingWebViewInterface.h>
#include <projectwindow/inspector/ImageParametersViewDelegate.h>
#include <projectwindow/inspector/InspectorWindowActions.h>

#include <QColor>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace InspectorTest {

/// Presses at `from`, moves in `steps` steps and releases at `to` (widget coordinates), as a
/// mouse does, through the application's event delivery.
void dragWidget(QWidget *widget, const QPointF &from, const QPointF &to, int steps);
/// A press and release at `point` without movement.
void clickWidget(QWidget *widget, const QPointF &point);

/// One message of the parameters view: its name and value.
struct ParametersMessage
{
    QString name;
    // Stays 0 for the colour and picker messages, while `color` stays an invalid QColor for the
    // numeric ones, so read the member that fits the message name.
    double value = 0;
    QColor color;
};

/// Records what the parameters view tells its delegate.
class RecordingParametersDelegate : public ImageParametersViewDelegate
{
public:
    // Kept in order of arrival, oldest first. The three queries below are computed from this list
    // on each call, so clearing it resets them too.
    QList<ParametersMessage> messages;
    QStringList names() const;
    int count(const QString &name) const;
    const ParametersMessage *last(const QString &name) const;

    // Change and update callbacks are recorded under different names, for example "changeZoom" and
    // "updateZoom", so a test can count them apart. The sending view is not recorded.
    void imageParametersViewDidChangeZoom(ImageParametersView *, double v) override { add("changeZoom", v); }
    void imageParametersViewDidUpdateZoom(ImageParametersView *, double v) override { add("updateZoom", v); }
    void imageParametersViewDidChangeAngle(ImageParametersView *, double v) override { add("changeAngle", v); }
    void imageParametersViewDidUpdateAngle(ImageParametersView *, double v) override { add("updateAngle", v); }
    void imageParametersViewDidChangeStrokeColor(ImageParametersView *, const QColor &c) override
    {
        add("changeColor", 0, c);
    }
    void imageParametersViewDidUpdateStrokeColor(ImageParametersView *, const QColor &c) override
    {
        add("updateColor", 0, c);
    }
    void imageParametersViewDidChangeStrokeWidth(ImageParametersView *, double v) override { add("changeWidth", v); }
    void imageParametersViewDidUpdateStrokeWidth(ImageParametersView *, double v) override { add("updateWidth", v); }
    void imageParametersViewDidChangeOpacity(ImageParametersView *, double v) override { add("changeOpacity", v); }
    void imageParametersViewDidUpdateOpacity(ImageParametersView *, double v) override { add("updateOpacity", v); }
    void imageParametersViewDidOpenColorPicker(ImageParametersView *) override { add("openPicker"); }
    void imageParametersViewDidCloseColorPicker(ImageParametersView *) override { add("closePicker"); }
    void tapOnDisableImageParametersView(ImageParametersView *) override { add("tapDisabled"); }

private:
    // The defaults let the picker and disabled-tap messages pass a name alone, and let numeric
    // messages leave out the colour.
    void add(const char *name, double value = 0, const QColor &color = {})
    {
        messages.append({QLatin1String(name), value, color});
    }
};

/// The window actions as a test sees them: every request recorded, a designer of frames the
/// test gives.
class RecordingInspectorActions : public InspectorWindowActions
{
public:
    // Returned as it stands by isDesignerViewMode(), so a test can switch modes between two steps
    // without rebuilding anything.
    bool designerMode = false;
    // A text log shared by many of the overrides, which keeps their relative order. Hints,
    // relinks, replacements, picking modes and crops go to lists of their own, so their order
    // against these entries is not recorded.
    QStringList calls;
    QList<qint32> hints;
    QList<QList<ImageResourcePtr>> relinked;
    QList<ImageResourcePtr> replaced;
    QList<bool> colorPickingModes;
    // Keyed by frame UUID. The test keeps sharing these frames with the code it exercises, so a
    // crop edit is visible through this map afterwards.
    QHash<QString, DVFramePtr> designerFrames;
    // Separate from designerFrames, so a frame can exist without a known scale factor.
    QHash<QString, double> designerScaleFactors;
    // Filled by brace initialisation in updateDVImageFrameViewForUUID(), so the members must stay
    // in the order of that method's arguments.
    struct CropCall
    {
        QString uuid;
        double zoom = 0;
        QPointF offset;
        double rotateAngle = 0;
        double opacity = 0;
        bool addToUndo = false;
    };
    QList<CropCall> designerCropCalls;

    bool isDesignerViewMode() const override { return designerMode; }
    void setIsColorPickingMode(bool mode) override { colorPickingModes.append(mode); }
    void showHintWithType(qint32 type) override { hints.append(type); }
    void makeSpreadsViewFirstResponderer() override { calls.append(QStringLiteral("focus")); }
    void showRelinkPanelForResources(const QList<ImageResourcePtr> &images) override
    {
        relinked.append(images);
    }
    void onReplaceImageResourceMenuItem(const ImageResourcePtr &image) override
    {
        replaced.append(image);
    }
    // Hiding indexes 0 and 2 is logged as "hide 0,2". An empty index list leaves "hide " or "show
    // " with its trailing space, and the last flag is not recorded.
    void hideSelectionInSpreadView(bool hide, const QList<qint64> &indexes, bool) override
    {
        QStringList numbers;
        for (const qint64 index : indexes)
            numbers.append(QString::number(index));
        calls.append(QStringLiteral("%1 %2").arg(hide ? QStringLiteral("hide") : QStringLiteral("show"),
                                                 numbers.join(QLatin1Char(','))));
    }
    void logShowingBleedSafeZoneActionAndShowHintRelativeToView(QWidget *) override
    {
        calls.append(QStringLiteral("bleedHint"));
    }
    void logShowingInsidePrintTrimZoneActionAndShowHintRelativeToView(QWidget *) override
    {
        calls.append(QStringLiteral("trimHint"));
    }
    // An unknown UUID yields a default-constructed pointer, which lets a test present a frame the
    // designer does not have.
    DVFramePtr designerFrameWithUUID(const QString &uuid) override { return designerFrames.value(uuid); }
    std::optional<double> designerFrameOutputScaleFactor(const QString &uuid) override
    {
        // The explicit check keeps a missing factor apart from a stored 0, because value() alone
        // would return 0 for both.
        if (!designerScaleFactors.contains(uuid))
            return std::nullopt;
        return designerScaleFactors.value(uuid);
    }
    QString designerSpreadUUID() const override { return QStringLiteral("designed-spread"); }
    // Applied to the frame as the designer does, so that a later layout of the inspector (the
    // picture arriving, a resize) shows the edit and not the frame's old crop.
    void updateDVImageFrameViewForUUID(const QString &uuid, double zoom, const QPointF &offset,
                                       double rotateAngle, double opacity,
                                       bool addToUndo) override
    {
        // Recorded before the lookup, so an edit for a UUID without a frame is logged as well.
        designerCropCalls.append({uuid, zoom, offset, rotateAngle, opacity, addToUndo});
        // Only zoom and offset reach the frame. Angle and opacity are found in the recorded call
        // alone, so a test must check those two there.
        if (const DVFramePtr frame = designerFrames.value(uuid); frame && frame->imageFrame()) {
            frame->imageFrame()->setZoomScale(zoom);
            frame->imageFrame()->setOriginOffset(offset);
        }
    }
    // Logs just the UUIDs, for example "designerStroke a,b". A test that needs the width, colour
    // or flags of the stroke has to extend this entry.
    void updateDeisgnerElementWithUUIDs(const QStringList &uuids, qint32, double, const QColor &,
                                        qint32, bool) override
    {
        calls.append(QStringLiteral("designerStroke ") + uuids.join(QLatin1Char(',')));
    }
    void updateDeisgnerElementWithUUIDsStrokeWidth(const QStringList &uuids, double, qint32,
                                                   bool) override
    {
        calls.append(QStringLiteral("designerWidth ") + uuids.join(QLatin1Char(',')));
    }
    void updateDeisgnerElementWithUUIDsStrokeColor(const QStringList &uuids, const QColor &, qint32,
                                                   bool) override
    {
        calls.append(QStringLiteral("designerColor ") + uuids.join(QLatin1Char(',')));
    }
    void updateImageFrameViewsWithUUIDs(const QStringList &uuids, double, bool) override
    {
        calls.append(QStringLiteral("designerOpacity ") + uuids.join(QLatin1Char(',')));
    }
    // The spread inspector's calls
    QColor designerLeft = Qt::red;
    // Both page colours are fixed answers. updateDesignerSpreadBackground() logs new colours
    // without storing them here, so the inspector keeps reading the old ones until the test
    // changes these fields.
    QColor designerRight = Qt::blue;
    // Empty unless the test fills it, so by default the designer reports no output scale factors
    // at all.
    QList<double> designerFactors;
    void logSelectingSpreadsAndShowHintRelativeToView(QWidget *) override
    {
        calls.append(QStringLiteral("spreadSelected"));
    }
    // The flag is formatted as a number: a gap of 2 in unit 1 with undo becomes "designerGap 2 1
    // 1".
    void updateDesignerTemplateGapDistance(double gap, qint32 unit, bool addToUndo) override
    {
        calls.append(QStringLiteral("designerGap %1 %2 %3").arg(gap).arg(unit).arg(addToUndo));
    }
    void updateDesignerSpreadBackground(const QColor &left, const QColor &right, bool temporary) override
    {
        // With the default colours and a permanent change this gives "designerBackground #ff0000
        // #0000ff 0". QColor::name() leaves out alpha, so two colours that differ only in opacity
        // log the same text.
        calls.append(QStringLiteral("designerBackground %1 %2 %3")
                         .arg(left.name(), right.name())
                         .arg(temporary));
    }
    QColor dvContextViewLeftPageColor() const override { return designerLeft; }
    QColor dvContextViewRightPageColor() const override { return designerRight; }
    QList<double> designerFrameOutputScaleFactors() const override { return designerFactors; }
};

/// The proofing page as a section sees it: a plain widget in the page's place, its loaded and
/// uploaded reports set by the test, and every spread it is told to show recorded.
class RecordingProofingPage : public ClientProofingWebViewInterface
{
public:
    RecordingProofingPage();
    ~RecordingProofingPage() override;

    // Both reports start false, which is a page still loading with its selected item uploaded.
    // Setting them notifies nobody; they are read when the section asks.
    bool loaded = false;
    bool notUploaded = false;
    QStringList shownSpreads; // "index N" or "uuid U"

    // Returns null once the widget has been destroyed by a parent it was given to.
    QWidget *webViewWidget() override { return m_widget.data(); }
    // The delegate is not kept, so this page never calls back. A test that needs a callback has to
    // call the section itself.
    void setProofingDelegate(ClientProofingWebViewDelegate *) override {}
    void customInit() override {}
    void updateWithProject(FVProjectDocument *) override {}
    void setProjectPath(const QString &) override {}
    void reloadCloudProofing() override {}
    void setNavigationButtonState(bool) override {}
    void reloadSpreadsNumberOfIncompleteTasksFromCache() override {}
    void selectedSpreadAtIndex(qint64 index) override;
    void selectedSpreadWithUUID(const QString &uuid) override;
    bool isWebViewLoaded() const override { return loaded; }
    bool isSelectedItemNotUploded() const override { return notUploaded; }

private:
    QPointer<QWidget> m_widget; // owned until a section that holds it goes
};

/// An inspector as its proofing section sees it: answers set by the test, calls recorded.
class RecordingProofingSectionDelegate : public ClientProofingViewProtocol
{
public:
    // The defaults describe a signed-in user with proofing switched on. A test turns one off to
    // reach the other branches.
    bool proofingEnabled = true;
    bool validToken = true;
    // Counts notifications, not distinct sizes: two reports of the same height add two.
    int sizeChanges = 0;
    int loginRequests = 0;

    void expandedViewChangedSize(CustomExpandedView *) override { ++sizeChanges; }
    bool isProofingViewEnable() override { return proofingEnabled; }
    bool isValidUserToken() override { return validToken; }
    void forceShowProofingLoginWindow() override { ++loginRequests; }
};

} // namespace InspectorTest
