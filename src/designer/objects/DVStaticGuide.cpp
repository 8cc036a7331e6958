/*
 * Builds guides afresh, from a template's guide or from an archive, and turns them back into
 * either form. Every constructor runs through the default one, so a guide has an identifier before
 * anything else is filled in. The template form carries only frame and orientation, so a round
 * trip through JSON yields a guide with a new identifier.
 */
#include "DVStaticGuide.h"

#include <foundation/Utilities.h>
#include <templates/TemplateGuide.h>

#include <nlohmann/json.hpp>

DVStaticGuide::DVStaticGuide()
{
    setUuid(Utilities::generateStringUUID());
}

DVStaticGuide::DVStaticGuide(const TemplateGuide &guide)
    : DVStaticGuide()
{
    setFrame(guide.frame);
    m_horizontal = guide.horizontal;
}

DVStaticGuide::DVStaticGuide(KeyedUnarchiver &coder)
    : DVStaticGuide()
{
    // Must follow the delegated constructor, whose fresh identifier stays in place when the
    // archive has no "uuid".
    decodeBaseKeys(coder);
    m_horizontal = coder.decodeBool(QStringLiteral("horizontal"));
}

DVStaticGuidePtr DVStaticGuide::initWithJsonObject(const nlohmann::json &jsonObject)
{
    const std::optional<TemplateGuide> guide = TemplateGuide::fromJsonObject(jsonObject);
    // Input that the template type cannot parse ends as a null pointer, so callers must check the
    // result.
    if (!guide)
        return nullptr;
    return std::make_shared<DVStaticGuide>(*guide);
}

nlohmann::json DVStaticGuide::jsonObject() const
{
    return templateGuide().jsonObject();
}

TemplateGuide DVStaticGuide::templateGuide() const
{
    return TemplateGuide{.frame = frame(), .horizontal = m_horizontal};
}

QStringList DVStaticGuide::archiveClassHierarchy() const
{
    return subclassHierarchy(kArchiveClassName);
}

void DVStaticGuide::encodeWithCoder(KeyedArchiver &coder) const
{
    DVObject::encodeWithCoder(coder);
    coder.encodeBool(QStringLiteral("horizontal"), m_horizontal);
}

ArchiveFactory DVStaticGuide::archiveFactory()
{
    return [](KeyedUnarchiver &coder) -> ArchivablePtr {
        return std::make_shared<DVStaticGuide>(coder);
    };
}
