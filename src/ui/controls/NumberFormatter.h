#pragma once
#include <QLocale>
#include <QStringList>
#include <QValidator>
#include <QVariant>

#include <optional>

/// The formatter of numeric input fields, as a validator for a QLineEdit: an edit is refused,
/// with the system beep, when the text would be anything but a number once the acceptable
/// symbols are removed; shown values carry the unit symbol (`endSymbol`) after the number.
class NumberFormatter : public QValidator
{
    Q_OBJECT
public:
    explicit NumberFormatter(QObject *parent = nullptr);

    /// Whether the proposed text of an edit is accepted; beeps when it is not.
    bool isPartialStringValid(const QString &proposed) const;
    /// The number in `text` once every `endSymbol` is removed; nullopt when it is none.
    std::optional<double> getObjectValue(const QString &text) const;
    /// The value as text, followed by `endSymbol` unless it is there already.
    QString stringForObjectValue(const QVariant &value) const;

    State validate(QString &input, int &position) const override;

    QStringList acceptableSymbols() const { return m_acceptableSymbols; }
    void setAcceptableSymbols(const QStringList &symbols) { m_acceptableSymbols = symbols; }
    QString endSymbol() const { return m_endSymbol; }
    void setEndSymbol(const QString &symbol) { m_endSymbol = symbol; }

    /// The number style of the field: digits after the point and the locale of the text.
    int minimumFractionDigits() const { return m_minimumFractionDigits; }
    void setMinimumFractionDigits(int digits) { m_minimumFractionDigits = digits; }
    int maximumFractionDigits() const { return m_maximumFractionDigits; }
    void setMaximumFractionDigits(int digits) { m_maximumFractionDigits = digits; }
    std::optional<double> minimum() const { return m_minimum; }
    void setMinimum(std::optional<double> minimum) { m_minimum = minimum; }
    std::optional<double> maximum() const { return m_maximum; }
    void setMaximum(std::optional<double> maximum) { m_maximum = maximum; }
    QLocale numberLocale() const { return m_locale; }
    void setNumberLocale(const QLocale &locale) { m_locale = locale; }

    /// Whether the whole of `text` is one number as a scanner of floating-point numbers reads
    /// it (white space around it skipped).
    static bool scansAsNumber(const QString &text);

private:
    QStringList m_acceptableSymbols;
    QString m_endSymbol;
    int m_minimumFractionDigits = 0;
    int m_maximumFractionDigits = 2;
    std::optional<double> m_minimum;
    std::optional<double> m_maximum;
    QLocale m_locale = QLocale::c();
};
