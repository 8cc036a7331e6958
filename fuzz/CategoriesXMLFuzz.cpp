// The categories' XML form (the older project form stores it, the revert passes the stored
// version's categories through it): read into a list, written and read again, the list must
// come back the same, whatever characters its names hold.
#include "FuzzSupport.h"

#include <images/CategoriesManager.h>
#include <images/XMLElement.h>

namespace {

QStringList readInto(CategoriesManager &categories, const QString &xml)
{
    if (const std::optional<XMLElement> element = XMLElement::parse(xml))
        categories.fromXMLElement(*element);
    return categories.arrayCategories();
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    CategoriesManager categories;
    for (const char *name : {"Ceremony", "Party <&> 'x'", "Two\nlines", "Party\rNight"})
        categories.addCategoryWithName(QString::fromUtf8(name));
    seeds.add(QStringLiteral("written.xml"), categories.asXMLString().toUtf8());
    seeds.add(QStringLiteral("categories-xml-cr-charref.xml"),
              Fuzz::sourceFile(
                  QStringLiteral("tests/fixtures/categories/categories-xml-cr-charref.xml")));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CategoriesManager first;
    const QStringList read = readInto(first, QString::fromUtf8(Fuzz::bytes(data, size)));
    if (!first.namesXMLCannotCarry().isEmpty())
        return 0; // a name XML cannot carry can only have come from a parser's fault
    CategoriesManager second;
    const QStringList reread = readInto(second, first.asXMLString());
    if (reread != read)
        Fuzz::fail("categories written as XML read back changed",
                   read.join(QLatin1Char('|')) + QStringLiteral(" -> ")
                       + reread.join(QLatin1Char('|')));
    return 0;
}
