#pragma once
#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <utility>

/// The image inspector's two-column metadata table: label and value per row. Column 0 has the
/// label (also its tooltip), column 1 the value. Main thread only.
class ImageMetadataModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    using Row = std::pair<QString, QString>;

    explicit ImageMetadataModel(QObject *parent = nullptr);

    const QList<Row> &rows() const { return m_rows; }
    void setRows(const QList<Row> &rows);
    /// Replaces one row in place (the effective-resolution row after a crop edit).
    void replaceRow(int row, const Row &value);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    /// An EXIF date-time "yyyy:MM:dd HH:mm:ss" as the medium date and the time as stored; none
    /// without a space; a date that does not parse stays as stored.
    static std::optional<QString> formattedDateFromString(const QString &text);
    /// The EXIF rows of the checked fields of `fields` ("fieldName", "displayName", "checked")
    /// from `exif`; `anyChecked` tells whether some field is checked at all.
    static QList<Row> exifRows(const QVariantList &fields, const QVariantMap &exif,
                               bool *anyChecked = nullptr);

private:
    QList<Row> m_rows;
};
