#pragma once
#include <ui/controls/CustomExpandedView.h>

#include <QList>
#include <QUrl>

#include <optional>

class FVProjectDocument;
class QLabel;
class QToolButton;

/// The project summary's album section: the product (company, type, subtype, size and page
/// limits) or the custom geometry, then the project's spread and image counts. Read-only.
/// Main thread.
class AlbumParametersView final : public CustomExpandedView
{
    Q_OBJECT
public:
    /// The custom block's rows, in the order shown.
    static constexpr int kCustomRowCount = 11;

    explicit AlbumParametersView(QWidget *parent = nullptr);
    void customInit();
    void updateWithProject(FVProjectDocument *document);
    /// The height that fits the content, collapsed or expanded.
    double fittingHeight() const;

    void albumHintPressed();
    void albumTypeWebLinkPressed();
    /// Runs the matted-album help (the program's help command; nothing without one).
    void mattedAlbumPressed();
    void expandViewButtonPressedAndRelayout();

    /// The hook the matted button calls; the application sets it.
    static void setMattedAlbumHelpHandler(void (*handler)());

    /// "%g" of the value taken to the nearest tenth (halves away from zero, single precision).
    static QString sizeText(double width, double height, bool widthFirst);
    /// "%g <unit>" of the value taken to the nearest thousandth.
    static QString lengthText(double value, const QString &unitSymbol);

    QLabel *companyField() const { return m_company; }
    QLabel *typeField() const { return m_type; }
    QLabel *subTypeField() const { return m_subType; }
    QLabel *sizeField() const { return m_size; }
    QLabel *minSpreadsValueField() const { return m_minValue; }
    QLabel *maxSpreadsValueField() const { return m_maxValue; }
    QLabel *customValueField(int row) const { return m_customValues.value(row); }
    QLabel *customLabelField(int row) const { return m_customLabels.value(row); }
    QLabel *spreadsInProjectTextField() const { return m_spreadsLine; }
    QLabel *imagesInProjectTextField() const { return m_imagesLine; }
    QToolButton *mattedAlbumIndicatorButton() const { return m_mattedButton; }
    QToolButton *albumTypeWebLinkButton() const { return m_webLinkButton; }
    QToolButton *albumHintButton() const { return m_hintButton; }
    QWidget *albumPropertiesView() const { return m_catalogueBlock; }
    QWidget *customAlbumSpecificationsView() const { return m_customBlock; }
    std::optional<QUrl> infoUrl() const { return m_infoUrl; }
    QString projectHintInformativeText() const { return m_hintText; }

    static void setValueToTextField(const QString &value, QLabel *field);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateElementsPositions();
    void updateTextFieldsVisibility();

    QLabel *m_company = nullptr;
    QLabel *m_type = nullptr;
    QLabel *m_subType = nullptr;
    QLabel *m_size = nullptr;
    QToolButton *m_mattedButton = nullptr;
    QToolButton *m_webLinkButton = nullptr;
    QToolButton *m_hintButton = nullptr;
    QWidget *m_catalogueBlock = nullptr;
    QLabel *m_minLabel = nullptr;
    QLabel *m_minValue = nullptr;
    QLabel *m_maxLabel = nullptr;
    QLabel *m_maxValue = nullptr;
    QWidget *m_customBlock = nullptr;
    QList<QLabel *> m_customLabels;
    QList<QLabel *> m_customValues;
    QLabel *m_spreadsLine = nullptr;
    QLabel *m_imagesLine = nullptr;
    std::optional<QString> m_projectUUID;
    QString m_hintTitle;
    QString m_hintText;
    std::optional<QUrl> m_infoUrl;
};
