#pragma once
// Values the nodes of the album's subtree share: resolution, lengths, colours, unit texts and
// the album a read fills.
#include <QColor>
#include <QString>

#include <nlohmann/json_fwd.hpp>

class AlbumManager;
class TemplateLayout;
class UAFDeserializerContext;
class UAFJSONWriter;

namespace UAFAlbumValues {

/// The specification's "dpi" as an integer; 0 without one.
qint64 outputResolution(const AlbumManager *album);
/// Converts a length between the unit types 0 to 3 at the resolution. Another unit type, or a
/// pixel conversion at a resolution that is not positive, leaves the value as it is, so no
/// conversion ever gives a non-number.
double convertLength(double value, qint32 fromUnit, qint32 toUnit, qint64 dpi);
/// The colour as "#rrggbb"; JSON null without one.
nlohmann::json colorText(const QColor &color);
void writeColor(UAFJSONWriter &out, const QColor &color);
/// The colour of a colour text; absent, null or no text give opaque white.
QColor colorOfText(const nlohmann::json *node);
/// "in", "cm", "pt" or "px"; JSON null for any other unit type.
nlohmann::json unitText(qint32 unitType);
void writeUnit(UAFJSONWriter &out, qint32 unitType);
/// The unit type of a unit text (-1 for another text or value); `absent` when absent or null.
qint32 unitOfText(const nlohmann::json *node, qint32 absent);
/// How much further left the file keeps the frames of a spread shown as its album's last single
/// page: half the layout's width, rounded in single precision to a whole number, halves away
/// from zero.
double halfSpreadOffset(const TemplateLayout &layout);
/// Moves every frame of the layout by `dx` in x; guides and sizes stay.
void shiftFrames(TemplateLayout &layout, double dx);
/// The album whose nodes are being read: the one the album reader fills, else the document's.
AlbumManager *albumOfRead(const UAFDeserializerContext &context);

} // namespace UAFAlbumValues
