#pragma once
#include <QPointer>

#include <memory>

class FVProjectDocument;
class UAFDeserializerFactory;

/// The state of one read of the tree: the factory of the file's format version and the target
/// document, which the root reader sets. The document is not owned and reads as null once it
/// is gone. Lives for that read; the readers hold it without owning it.
class UAFDeserializerContext
{
public:
    UAFDeserializerContext();
    ~UAFDeserializerContext();
    UAFDeserializerContext(const UAFDeserializerContext &) = delete;
    UAFDeserializerContext &operator=(const UAFDeserializerContext &) = delete;

    UAFDeserializerFactory *factory() const { return m_factory.get(); }
    void setFactory(std::unique_ptr<UAFDeserializerFactory> factory);
    FVProjectDocument *projectDocument() const;
    void setProjectDocument(FVProjectDocument *document);

private:
    std::unique_ptr<UAFDeserializerFactory> m_factory;
    QPointer<FVProjectDocument> m_projectDocument;
};
