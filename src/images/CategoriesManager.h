#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

class ImagesDocumentInterface;
class UndoManager;
struct XMLElement;

/// The project's sorted list of image-category names. It always begins with the text of
/// "AllCategory"; the text of "UnusedCategory" stands for the images outside the timeline and
/// is never kept in the list. Main thread.
class CategoriesManager final
{
public:
    CategoriesManager();
    CategoriesManager(const CategoriesManager &) = delete;
    CategoriesManager &operator=(const CategoriesManager &) = delete;

    static QString allCategoryText();
    static QString unusedCategoryText();
    /// The list's order: the AllCategory text first, then ignoring case and width, digit runs
    /// by value, and a literal comparison between names equal under those rules.
    static bool categoryNameLessThan(const QString &a, const QString &b);

    ImagesDocumentInterface *document() const { return m_document; }
    void setDocument(ImagesDocumentInterface *document) { m_document = document; } // not owned
    QStringList arrayCategories() const { return m_arrayCategories; }
    QHash<QString, QString> dictCategories() const { return m_dictCategories; }
    qint64 currentCategoryIndex() const { return m_currentCategoryIndex; }
    void setCurrentCategoryIndex(qint64 index) { m_currentCategoryIndex = index; }

    void setDefaultCategories();
    bool checkCategoryName(const QString &name) const;
    bool hasCategoryWithName(const QString &name) const;
    void addCategoryWithName(const QString &name);
    void addCategoryForUndoWithName(const QString &name);
    void removeCategoryWithName(const QString &name);
    void removeCategoryForUndoWithName(const QString &name);
    void changeCategoryName(const QString &oldName, const QString &newName);
    /// The entry at currentCategoryIndex; empty when the index lies outside the list.
    QString currentCategoryName() const;
    QStringList categroiesWithUUIDs(const QStringList &uuids) const;

    /// The categories as XML; names XML cannot carry at all are left out (see
    /// namesXMLCannotCarry).
    QString asXMLString() const;
    /// The user's category names that hold a character XML 1.0 cannot carry, so that a writer
    /// of the XML can refuse them with a message.
    QStringList namesXMLCannotCarry() const;
    void fromXMLElement(const XMLElement &element);
    static QString &xmlSimpleEscapeCategoryName(QString &name);
    static QString &xmlSimpleUnescapeCategoryName(QString &name);

private:
    UndoManager *undoManager() const;

    QStringList m_arrayCategories;
    QHash<QString, QString> m_dictCategories;
    ImagesDocumentInterface *m_document = nullptr; // not owned
    qint64 m_currentCategoryIndex = 0;
};
