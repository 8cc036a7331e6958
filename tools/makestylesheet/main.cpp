// Makes the IDML stylesheet resource from its readable source:
//     folvara_make_stylesheet <XSLTIDMLParser.xsl> <output>
// The source must be well-formed XML; it is sealed in the encrypted container with the
// stylesheet password.

#include "../ToolSupport.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

using ToolSupport::printLine;

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3) {
        printLine(QStringLiteral("usage: folvara_make_stylesheet <source.xsl> <output>"));
        return 2;
    }
    std::optional<QByteArray> source = ToolSupport::readInput(arguments.at(1));
    if (!source)
        return 1;
    QXmlStreamReader reader(*source);
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError()) {
        printLine(QStringLiteral("%1: %2").arg(arguments.at(1), reader.errorString()));
        return 1;
    }
    return ToolSupport::writeSealed(*source, PasswordRole::Stylesheet, arguments.at(2)) ? 0 : 1;
}
