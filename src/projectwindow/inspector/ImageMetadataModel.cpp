/*
 * Holds the label and value rows of a metadata table and builds such rows from a map of EXIF
 * values. exifRows turns the checked fields into display text, and rows reach attached views
 * through setRows or, for a single row, replaceRow. m_rows is the state that rowCount and data
 * read, so a change to it has to go through those two methods, which send the matching model
 * signals.
 */
#include "ImageMetadataModel.h"

#include <foundation/LocalizedStrings.h>

#include <QDate>
#include <QLocale>

namespace {

// The one medium-length date pattern of the table, in the user's language.
const QString &metadataMediumDatePattern()
{
    static const QString pattern = QStringLiteral("d MMM yyyy");
    return pattern;
}

QString metadataValueText(const QVariant &value)
{
    // Ten significant digits hide binary rounding noise: 0.30000000000000004 shows as 0.3.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 10);
    return value.toString();
}

} // namespace

ImageMetadataModel::ImageMetadataModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void ImageMetadataModel::setRows(const QList<Row> &rows)
{
    // A reset makes attached views drop their selection and indexes; replaceRow keeps them when
    // one row changes.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void ImageMetadataModel::replaceRow(int row, const Row &value)
{
    // A row number outside the table is ignored, and no signal is sent.
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row] = value;
    Q_EMIT dataChanged(index(row, 0), index(row, 1));
}

int ImageMetadataModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and the cells of a flat table have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ImageMetadataModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant ImageMetadataModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    if (role == Qt::DisplayRole) {
        if (index.column() == 0)
            return row.first;
        if (index.column() == 1)
            return row.second;
    }
    if (role == Qt::ToolTipRole && index.column() == 0)
        return row.first;
    return {};
}

std::optional<QString> ImageMetadataModel::formattedDateFromString(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() < 2)
        return std::nullopt;
    const QDate date = QDate::fromString(parts.at(0), QStringLiteral("yyyy:MM:dd"));
    if (!date.isValid())
        return text;
    // In an English locale "2021:03:04 10:20:30" becomes "4 Mar 2021 10:20:30"; text after a
    // second space is dropped.
    return QStringLiteral("%1 %2").arg(QLocale().toString(date, metadataMediumDatePattern()),
                                       parts.at(1));
}

QList<ImageMetadataModel::Row> ImageMetadataModel::exifRows(const QVariantList &fields,
                                                           const QVariantMap &exif,
                                                           bool *anyChecked)
{
    QList<Row> rows;
    bool checked = false;
    for (const QVariant &entry : fields) {
        const QVariantMap field = entry.toMap();
        if (!field.value(QStringLiteral("checked")).toBool())
            continue;
        // Set before the value is looked up, so a checked field that the image lacks still counts
        // although it adds no row.
        checked = true;
        const QString name = field.value(QStringLiteral("fieldName")).toString();
        const QVariant value = exif.value(name);
        if (!value.isValid() || value.isNull())
            continue;
        const QString label =
            LocalizedStrings::text(field.value(QStringLiteral("displayName")).toString());
        QString shown;
        if (name == QLatin1String("DateTimeOriginal")) {
            const std::optional<QString> date = formattedDateFromString(value.toString());
            // A stored date without a space, an empty one included, leaves out the whole row.
            if (!date)
                continue;
            shown = *date;
        } else if (name == QLatin1String("ApertureValue")) {
            shown = QStringLiteral("f/%1").arg(metadataValueText(value));
        } else if (name == QLatin1String("FlashFired")) {
            shown = value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
        } else if (name == QLatin1String("ImageSize")) {
            shown = QStringLiteral("%1 px").arg(metadataValueText(value));
        } else {
            shown = metadataValueText(value);
        }
        rows.append({label, shown});
    }
    if (anyChecked)
        *anyChecked = checked;
    return rows;
}
