/*
 * Passes the request to the checker as UTF-8 bytes and returns its JSON result as text.
 */
#include "TemplateChecker.h"
#include "Checker.h"

QString TemplateChecker::check(const QString &request)
{
    LayerOrdering::Checker checker;
    checker.isEnableDebug(false);
    checker.startCheck(request.toUtf8());
    return QString::fromStdString(checker.resultJson());
}
