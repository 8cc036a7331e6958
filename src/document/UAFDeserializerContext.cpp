#include "UAFDeserializerContext.h"

#include "FVProjectDocument.h"
#include "UAFDeserializerFactory.h"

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
