/*
 * Defines the members that may delete the factory where its type is complete.
 */
#include "UAFSerializerContext.h"

#include "UAFSerializerFactory.h"

UAFSerializerContext::UAFSerializerContext() = default;

UAFSerializerContext::~UAFSerializerContext() = default;

void UAFSerializerContext::setFactory(std::unique_ptr<UAFSerializerFactory> factory)
{
    m_factory = std::move(factory);
}
