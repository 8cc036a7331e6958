// Writes a synthetic IDML package of a designed album, for tests and benchmarks:
//     folvara_make_idml [--spreads N] [--single-page] [--frame-ids] [--page WxH] <out.idml>
// Facing pages unless --single-page; 600 x 800 points a page unless --page says otherwise.

#include "IDMLFixture.h"

#include "../ToolSupport.h"

#include <QCoreApplication>

using ToolSupport::printLine;

// Builds a synthetic album from the command-line options and writes it as a package to the one
// path left after them. Options are taken off the front of the list, so they must all precede the
// path. A bad command line prints the usage and returns 2, a failed write prints its error and
// returns 1, and success returns 0.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    int spreads = 10;
    bool facing = true;
    bool frameIds = false;
    QSizeF pageSize(600, 800);
    bool usable = true;
    // The size test keeps the last argument out of option parsing, so it is left over as the
    // output path even when it begins with "--".
    while (usable && arguments.size() > 1 && arguments.first().startsWith(QLatin1String("--"))) {
        const QString option = arguments.takeFirst();
        if (option == QLatin1String("--single-page")) {
            facing = false;
        } else if (option == QLatin1String("--frame-ids")) {
            frameIds = true;
        } else if (option == QLatin1String("--spreads") && arguments.size() > 1) {
            // toInt() clears usable on text that is not a number, which also ends the loop. Zero
            // spreads are accepted.
            spreads = arguments.takeFirst().toInt(&usable);
            usable = usable && spreads >= 0 && spreads <= 10000;
        } else if (option == QLatin1String("--page") && arguments.size() > 1) {
            const QStringList size = arguments.takeFirst().split(QLatin1Char('x'));
            bool widthOk = false;
            bool heightOk = false;
            // Without exactly two parts both flags stay false, so "600" or "6x8x9" is refused
            // below.
            if (size.size() == 2)
                pageSize = QSizeF(size.at(0).toDouble(&widthOk), size.at(1).toDouble(&heightOk));
            usable = widthOk && heightOk && pageSize.width() > 0 && pageSize.height() > 0;
        } else {
            usable = false;
        }
    }
    if (!usable || arguments.size() != 1) {
        printLine(QStringLiteral("usage: folvara_make_idml [--spreads N] [--single-page] "
                                 "[--frame-ids] [--page WxH] <output .idml file>"));
        return 2;
    }
    QString error;
    if (!IDMLFixture::writePackage(arguments.first(),
                                   IDMLFixture::syntheticAlbum(spreads, facing, frameIds, pageSize),
                                   &error)) {
        printLine(error);
        return 1;
    }
    return 0;
}
