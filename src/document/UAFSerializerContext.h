#pragma once
#include <memory>

class FVProjectDocument;
class UAFSerializerFactory;

/// The state of one write of the tree: the factory of its format version and the document.
/// Lives for that write; the writers hold it without owning it.
class UAFSerializerContext
{
public:
    UAFSerializerContext();
    ~UAFSerializerContext();
    UAFSerializerContext(const UAFSerializerContext &) = delete;
    UAFSerializerContext &operator=(const UAFSerializerContext &) = delete;

    UAFSerializerFactory *factory() const { return m_factory.get(); }
    void setFactory(std::unique_ptr<UAFSerializerFactory> factory);
    FVProjectDocument *projectDocument() const { return m_projectDocument; }
    void setProjectDocument(FVProjectDocument *document) { m_projectDocument = document; }

private:
    std::unique_ptr<UAFSerializerFactory> m_factory;
    FVProjectDocument *m_projectDocument = nullptr; // not owned
};
