#pragma once
#include <QString>

/// The program's door to the frame-order checker: JSON text of a request in, JSON text of the
/// result out. Each call uses a fresh checker with debug output off; any thread.
class TemplateChecker
{
public:
    static QString check(const QString &request);
};
