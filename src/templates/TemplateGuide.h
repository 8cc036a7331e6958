#pragma once
#include <QRectF>
#include <QVariant>

#include <nlohmann/json_fwd.hpp>

#include <optional>

/// A user guide as a template layout keeps it: the guide's thin rectangle across the spread and
/// whether it is horizontal. Its JSON form is exactly {"frame": "{{x, y}, {w, h}}",
/// "horizontal": bool}; the keyed archive holds the same dictionary. The designer's guide
/// objects are made from and turned into this form.
struct TemplateGuide
{
    QRectF frame;
    bool horizontal = false;

    nlohmann::json jsonObject() const;
    /// A JSON object with a text "frame"; std::nullopt for anything else. A missing or
    /// non-boolean "horizontal" reads as false.
    static std::optional<TemplateGuide> fromJsonObject(const nlohmann::json &object);

    /// The dictionary of the keyed-archive form (QVariantMap with "frame" text, "horizontal").
    QVariant variant() const;
    static std::optional<TemplateGuide> fromVariant(const QVariant &value);

    friend bool operator==(const TemplateGuide &, const TemplateGuide &) = default;
};
