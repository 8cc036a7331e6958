/*
 * Converts a guide to and from two matching dictionaries, nlohmann JSON and QVariantMap, with the
 * rectangle held as GeometryText text in both. The readers reject a wrong container or a "frame"
 * that is not text, but do not report text that fails to parse as a rectangle.
 */
#include "TemplateGuide.h"

#include <nlohmann/json.hpp>

#include <platform/KeyedArchive.h>

#include <QVariantMap>

#include <string>

nlohmann::json TemplateGuide::jsonObject() const
{
    return nlohmann::json{{"frame", GeometryText::fromRect(frame).toStdString()},
                          {"horizontal", horizontal}};
}

std::optional<TemplateGuide> TemplateGuide::fromJsonObject(const nlohmann::json &object)
{
    if (!object.is_object())
        return std::nullopt;
    const auto frameText = object.find("frame");
    if (frameText == object.end() || !frameText->is_string())
        return std::nullopt;
    TemplateGuide guide;
    guide.frame =
        GeometryText::rectFromString(QString::fromStdString(frameText->get<std::string>()));
    const auto horizontal = object.find("horizontal");
    // The type is tested before get<bool>, which throws on a value of another type.
    guide.horizontal =
        horizontal != object.end() && horizontal->is_boolean() && horizontal->get<bool>();
    return guide;
}

QVariant TemplateGuide::variant() const
{
    return QVariantMap{{QStringLiteral("frame"), GeometryText::fromRect(frame)},
                       {QStringLiteral("horizontal"), horizontal}};
}

std::optional<TemplateGuide> TemplateGuide::fromVariant(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = value.toMap();
    const QVariant frameText = map.value(QStringLiteral("frame"));
    if (frameText.typeId() != QMetaType::QString)
        return std::nullopt;
    TemplateGuide guide;
    guide.frame = GeometryText::rectFromString(frameText.toString());
    // Looser than the JSON reader: toBool gives false for a missing entry but true for a non-zero
    // number.
    guide.horizontal = map.value(QStringLiteral("horizontal")).toBool();
    return guide;
}
