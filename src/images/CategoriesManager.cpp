/*
 * Keeps the image categories in two containers that have to change together: the list holds the
 * display order, the hash answers whether a name exists. Additions pass one check for empty and
 * repeated names and then re-sort the list. The ForUndo methods register their opposite with the
 * document's undo manager before they call the plain methods, which register nothing. Writing to
 * XML leaves out the two built-in texts, and reading starts from a fresh default list.
 */
#include "CategoriesManager.h"

#include "ImagesDocumentInterface.h"
#include "ImagesManager.h"
#include "XMLElement.h"

#include <foundation/LocalizedStrings.h>
#include <platform/UndoManager.h>

#include <algorithm>

namespace {

/// Case and width folded, as the name comparison sees it.
QString comparisonForm(const QString &name)
{
    // Full-width "Ａ１" becomes "a1", so it sorts beside its plain form.
    return name.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

// Gives 0 to 9 for a decimal digit and -1 for other characters, which is why callers test for >=
// 0.
int digitAt(const QString &text, qsizetype index)
{
    return text.at(index).digitValue();
}

/// Compares folded texts with runs of digits by value; 0 when equal under these rules.
int compareFolded(const QString &a, const QString &b)
{
    // The two positions move separately because equal numbers can differ in length, as "007" and
    // "7" do.
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (digitAt(a, i) >= 0 && digitAt(b, j) >= 0) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && digitAt(a, endA) >= 0)
                ++endA;
            while (endB < b.size() && digitAt(b, endB) >= 0)
                ++endB;
            qsizetype startA = i;
            qsizetype startB = j;
            // Skips leading zeros but keeps the last digit, so "000" is compared as "0".
            while (startA + 1 < endA && digitAt(a, startA) == 0)
                ++startA;
            while (startB + 1 < endB && digitAt(b, startB) == 0)
                ++startB;
            const qsizetype lengthA = endA - startA;
            const qsizetype lengthB = endB - startB;
            // Without leading zeros the longer run is the larger number: "img10" follows "img9"
            // because 2 digits beat 1. Nothing is converted to an integer, so long runs cannot
            // overflow.
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            for (qsizetype k = 0; k < lengthA; ++k) {
                const int difference = digitAt(a, startA + k) - digitAt(b, startB + k);
                if (difference != 0)
                    return difference < 0 ? -1 : 1;
            }
            i = endA;
            j = endB;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j) ? -1 : 1;
        ++i;
        ++j;
    }
    // One text is used up and the other goes on, so the shorter comes first: "img" before "img1".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

} // namespace

// Adds the AllCategory entry, which the initial current index of 0 then points at.
CategoriesManager::CategoriesManager()
{
    setDefaultCategories();
}

QString CategoriesManager::allCategoryText()
{
    return LocalizedStrings::text(QStringLiteral("AllCategory"));
}

QString CategoriesManager::unusedCategoryText()
{
    return LocalizedStrings::text(QStringLiteral("UnusedCategory"));
}

bool CategoriesManager::categoryNameLessThan(const QString &a, const QString &b)
{
    const QString all = allCategoryText();
    // Two AllCategory texts must compare as not less, since sorting needs a strict order.
    if (a == all)
        return b != all;
    if (b == all)
        return false;
    const int folded = compareFolded(comparisonForm(a), comparisonForm(b));
    if (folded != 0)
        return folded < 0;
    // Settles names that fold alike, so that different names do not tie and the order does not
    // depend on when they were added: "Photo" precedes "photo", and "img007" precedes "img7".
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

// Null without a document; the edits then still happen but cannot be undone.
UndoManager *CategoriesManager::undoManager() const
{
    return m_document ? m_document->undoManager() : nullptr;
}

// Does nothing when the entry is already there, because the add refuses repeated names.
void CategoriesManager::setDefaultCategories()
{
    addCategoryWithName(allCategoryText());
}

// The match is exact, unlike the sort order: "Photo" and "photo" can both exist.
bool CategoriesManager::checkCategoryName(const QString &name) const
{
    return !name.isEmpty() && !hasCategoryWithName(name);
}

bool CategoriesManager::hasCategoryWithName(const QString &name) const
{
    return m_dictCategories.contains(name);
}

// An empty or existing name is dropped without a message; callers that need to know have to call
// checkCategoryName first.
void CategoriesManager::addCategoryWithName(const QString &name)
{
    if (!checkCategoryName(name))
        return;
    m_arrayCategories.append(name);
    std::stable_sort(m_arrayCategories.begin(), m_arrayCategories.end(), &categoryNameLessThan);
    m_dictCategories.insert(name, QString());
}

void CategoriesManager::addCategoryForUndoWithName(const QString &name)
{
    // Checked before the undo step is registered; otherwise undoing an add that did nothing would
    // remove the category that was already there.
    if (!checkCategoryName(name))
        return;
    // The undo step calls the ForUndo counterpart, which in turn registers the add again.
    if (UndoManager *undo = undoManager())
        undo->registerUndo(this, [this, name] { removeCategoryForUndoWithName(name); });
    addCategoryWithName(name);
}

void CategoriesManager::removeCategoryWithName(const QString &name)
{
    // The built-in texts cannot be removed, which keeps the AllCategory entry in the list.
    if (name == allCategoryText() || name == unusedCategoryText())
        return;
    const qsizetype index = m_arrayCategories.indexOf(name);
    if (index >= 0)
        m_arrayCategories.removeAt(index);
    m_dictCategories.remove(name);
}

void CategoriesManager::removeCategoryForUndoWithName(const QString &name)
{
    if (UndoManager *undo = undoManager())
        undo->registerUndo(this, [this, name] { addCategoryForUndoWithName(name); });
    removeCategoryWithName(name);
}

void CategoriesManager::changeCategoryName(const QString &oldName, const QString &newName)
{
    if (oldName.isEmpty() || newName.isEmpty())
        return;
    // Undo is the same call with the names swapped, so it also takes the images back to the old
    // name.
    if (UndoManager *undo = undoManager())
        undo->registerUndo(this,
                           [this, oldName, newName] { changeCategoryName(newName, oldName); });
    m_dictCategories.remove(oldName);
    m_dictCategories.insert(newName, QString());
    const qsizetype index = m_arrayCategories.indexOf(oldName);
    if (index >= 0)
        m_arrayCategories[index] = newName;
    // Images refer to their category by name, so they have to follow the rename.
    if (ImagesManager *images = m_document ? m_document->imagesManager() : nullptr)
        images->changeCategoryNameFromName(oldName, newName);
}

QString CategoriesManager::currentCategoryName() const
{
    // The setter stores whatever index it is given, so the range is checked here.
    if (m_currentCategoryIndex < 0 || m_currentCategoryIndex >= m_arrayCategories.size())
        return {};
    return m_arrayCategories.at(m_currentCategoryIndex);
}

// Gives each category once, in the order the images first mention it; three images in "B", "A" and
// "B" give "B", "A". Unknown UUIDs and images with a null category name are skipped, and without a
// document the result is empty.
QStringList CategoriesManager::categroiesWithUUIDs(const QStringList &uuids) const
{
    ImagesManager *images = m_document ? m_document->imagesManager() : nullptr;
    QStringList names;
    if (!images)
        return names;
    for (const QString &uuid : uuids) {
        const ImageResource *image = images->imageResourceWithUUID(uuid);
        if (!image || image->categoryName().isNull() || names.contains(image->categoryName()))
            continue;
        names.append(image->categoryName());
    }
    return names;
}

QString CategoriesManager::asXMLString() const
{
    const QString all = allCategoryText();
    const QString unused = unusedCategoryText();
    QString xml = QStringLiteral("<%1>\n").arg(QStringLiteral("categories"));
    for (const QString &name : m_arrayCategories) {
        // The AllCategory entry need not be stored because reading adds it again.
        if (name == all || name == unused || !XMLText::isCarriable(name))
            continue;
        // Escaping changes its argument in place, so it works on a copy and the list keeps the
        // plain name.
        QString escaped = name;
        xml += QStringLiteral("<category>") + xmlSimpleEscapeCategoryName(escaped)
               + QStringLiteral("</category>\n");
    }
    xml += QStringLiteral("</%1>\n").arg(QStringLiteral("categories"));
    return xml;
}

QStringList CategoriesManager::namesXMLCannotCarry() const
{
    QStringList names;
    for (const QString &name : m_arrayCategories) {
        if (!XMLText::isCarriable(name))
            names.append(name);
    }
    return names;
}

// Replaces the current categories without registering undo. The default entry is added before the
// names are read, and repeated names in the XML collapse into one through the add's check.
void CategoriesManager::fromXMLElement(const XMLElement &element)
{
    m_arrayCategories.clear();
    m_dictCategories.clear();
    setDefaultCategories();
    for (const XMLElement &child : element.children) {
        // The parser has resolved the entities once; decoding again would change names that
        // hold entity text of their own ("&lt;" would come back as "<").
        if (child.name == QLatin1String("category") && !child.text.isEmpty())
            addCategoryWithName(child.text);
    }
}

// Changes the given string and returns a reference to it. The ampersand has to be replaced first,
// or the ones written by later steps would be escaped again: "<" would end as "&amp;lt;" instead
// of "&lt;".
QString &CategoriesManager::xmlSimpleEscapeCategoryName(QString &name)
{
    static const std::pair<QString, QString> steps[] = {
        {QStringLiteral("&"), QStringLiteral("&amp;")},
        {QStringLiteral("\""), QStringLiteral("&quot;")},
        {QStringLiteral("'"), QStringLiteral("&#x27;")},
        {QStringLiteral(">"), QStringLiteral("&gt;")},
        {QStringLiteral("<"), QStringLiteral("&lt;")},
        // A parser turns a raw carriage return into a line feed.
        {QStringLiteral("\r"), QStringLiteral("&#13;")},
    };
    for (const auto &[from, to] : steps)
        name.replace(from, to, Qt::CaseSensitive);
    return name;
}

// Also changes its argument in place. The steps run in table order, each over the whole text, and
// match case exactly, so "&#X27;" is left as it is.
QString &CategoriesManager::xmlSimpleUnescapeCategoryName(QString &name)
{
    static const std::pair<QString, QString> steps[] = {
        {QStringLiteral("&amp;"), QStringLiteral("&")},
        {QStringLiteral("&quot;"), QStringLiteral("\"")},
        {QStringLiteral("&#x27;"), QStringLiteral("'")},
        {QStringLiteral("&#x39;"), QStringLiteral("'")},
        {QStringLiteral("&#x92;"), QStringLiteral("'")},
        {QStringLiteral("&#x96;"), QStringLiteral("'")},
        {QStringLiteral("&gt;"), QStringLiteral(">")},
        {QStringLiteral("&lt;"), QStringLiteral("<")},
    };
    for (const auto &[from, to] : steps)
        name.replace(from, to, Qt::CaseSensitive);
    return name;
}
