#pragma once
#include "DVObject.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>

struct TemplateGuide;

class DVStaticGuide;
using DVStaticGuidePtr = std::shared_ptr<DVStaticGuide>;

/// A user guide (tag 2): a thin rectangle across the spread, chosen by its creator, and
/// whether it runs horizontally.
///
/// Template layouts keep a guide only in its JSON form, {"frame": "{{x, y}, {w, h}}",
/// "horizontal": bool}, as a `TemplateGuide`; this class converts between that form and the
/// guide object, and the form itself is read and written by `TemplateGuide` alone.
///
/// Keyed archive after the base keys: "horizontal". Reading gives the guide a fresh
/// identifier first, which the archived "uuid" then replaces.
class DVStaticGuide : public DVObject
{
public:
    static constexpr const char *kArchiveClassName = "DVStaticGuide";

    /// A new identifier, vertical, zero frame.
    DVStaticGuide();
    /// A new identifier with the frame and orientation of the template's guide.
    explicit DVStaticGuide(const TemplateGuide &guide);
    explicit DVStaticGuide(KeyedUnarchiver &coder);

    /// `initWithJsonObject:`: a new guide from a JSON object with a text "frame" (a missing or
    /// non-boolean "horizontal" reads as vertical); null for anything else.
    static DVStaticGuidePtr initWithJsonObject(const nlohmann::json &jsonObject);
    /// Exactly the two keys "frame" (the rectangle as text) and "horizontal".
    nlohmann::json jsonObject() const;
    /// The form a template layout keeps.
    TemplateGuide templateGuide() const;

    bool horizontal() const { return m_horizontal; }
    void setHorizontal(bool horizontal) { m_horizontal = horizontal; }

    qint32 objectProperties() const override { return DVObjectTypeUserGuide; }

    QString archiveClassName() const override { return QString::fromLatin1(kArchiveClassName); }
    QStringList archiveClassHierarchy() const override;
    void encodeWithCoder(KeyedArchiver &coder) const override;
    static ArchiveFactory archiveFactory();

private:
    bool m_horizontal = false;
};
