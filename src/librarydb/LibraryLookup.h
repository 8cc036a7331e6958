#pragma once
#include <QString>

#include <functional>
#include <memory>

class TemplateLibrary;

/// Finds a loaded library by its name; null when none of that name is loaded. The index asks
/// it for the files, versions, likes and custom-template folders of the libraries it is built
/// for.
using LibraryLookup = std::function<std::shared_ptr<TemplateLibrary>(const QString &name)>;
