#pragma once
#include "HintTextField.h"

#include <QWidget>

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>

class QLabel;

/// The content of a hint popover: a picture and styled text lines of one of the 16 hint types,
/// laid out from the resource "hints_info" (one JSON entry per type: "hint_size" and the text
/// items of "hints_text"). The table is read once per run, by the first hint view, and shared.
class HintPopupView final : public QWidget
{
    Q_OBJECT
public:
    /// The types whose texts and pictures the table and the program know.
    static constexpr qint32 kLastHintType = 15;
    /// The one type whose text is a format, filled with the current filter mode's title.
    static constexpr qint32 kFilteringModeHintType = 12;

    /// Loads the shared table when it is not loaded yet; the type is 0 and nothing is laid out.
    explicit HintPopupView(QWidget *parent = nullptr);
    ~HintPopupView() override;

    /// The hint's picture; it lies behind the text lines at the hint's size.
    QLabel *contentImageView() const { return m_contentImageView; }

    qint32 hintPopupType() const { return m_hintPopupType; }
    /// Stores the type and lays it out anew (earlier text fields removed).
    void setHintPopupType(qint32 type);
    /// Lays out the stored type's table entry, then sets its picture (types 12 and 14 have
    /// none; types above 15 keep the picture they have).
    void updateHintImageView();
    /// Sets the view's size from "hint_size" and creates one text field per text item.
    void drawTextAndUpdateSizeFromJsonObject(const nlohmann::json &entry);
    /// Removes every subview tagged as a hint text field.
    void removeAllTextFields();
    /// A field at (x, y + height) of `frame`, the frame's width and 1.5 times the text height.
    HintTextField *createdTextfieldWithText(const QString &text, const std::optional<QFont> &font,
                                            const QColor &color, const QRectF &frame,
                                            const HintParagraphStyle &paragraphStyle);
    /// "Lucida Grande" of that size for 0, its bold face for 1 to 3, none for other types.
    static std::optional<QFont> fontForTextStyling(qint32 fontType, double fontSize);
    /// The platform's text alignment value (0 left, 1 right, 2 centre, 3 justified, 4 natural).
    static HintParagraphStyle createParagraphStyleWithLineSpacing(double lineSpacing,
                                                                  int alignment);
    /// Height of the text in that font and style laid out into `maxWidth`.
    double calculateTextHeight(const QString &text, const std::optional<QFont> &font,
                               const HintParagraphStyle &paragraph, double maxWidth) const;

    /// The picture resource of a type ("gaps_hint", ...); empty for 12 and 14.
    static QString pictureNameForType(qint32 type);
    /// The text fields in creation order.
    QList<HintTextField *> textFields() const;

    /// The title of the current document's filter mode, for type 12; until it is set (by the
    /// application, which knows the documents) the empty text.
    static void setFilteringModeHintTextProvider(std::function<QString()> provider);
    /// Reads the table anew from a file (a missing file empties it). For other brands and tests.
    static void reloadHintTable(const QString &path);
    /// Number of entries of the shared table.
    static qsizetype hintTableCount();

Q_SIGNALS:
    void mousePressed();
    void keyPressed(QKeyEvent *event);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_contentImageView = nullptr; // child
    qint32 m_hintPopupType = 0;
};
