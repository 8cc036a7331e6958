#include "UAFDeserializerContext.h"

#include "FVProjectDocument.h"
#include "UAFDeserializerFactory.h"

#include <platform/Log.h>

UAFDeserializerContext::UAFDeserializerContext() = default;

UAFDeserializerContext::~UAFDeserializerContext() = default;

void UAFDeserializerContext::setFactory(std::unique_ptr<UAFDeserializerFactory> factory)
{
    m_factory = std::move(factory);
}

FVProjectDocument *UAFDeserializerContext::projectDocument() const
{
    return m_projectDocument.data();
}

void UAFDeserializerContext::setProjectDocument(FVProjectDocument *document)
{
    m_projectDocument = document;
}

void UAFDeserializerContext::noteRepair(const QString &logLine, const QString &userLine)
{
    FV_LOG(logLine);
    m_repairs.append(userLine);
}

void UAFDeserializerContext::renameImageIdentifier(const QString &read, const QString &kept)
{
    if (!m_imageRenames.contains(read))
        m_imageRenames.insert(read, kept);
}

void UAFDeserializerContext::failWithError(const QString &message)
{
    FV_LOG(message);
    if (m_failure.isEmpty())
        m_failure = message.isEmpty() ? QStringLiteral("The project file is malformed.") : message;
}
