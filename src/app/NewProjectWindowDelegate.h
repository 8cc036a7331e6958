#pragma once

class QString;

/// What the new-project wizard asks of the application delegate.
class NewProjectWindowDelegate
{
public:
    virtual ~NewProjectWindowDelegate() = default;
    /// The wizard wrote a new project file at `path`: open it as the user's project.
    virtual void newProjectWindowShouldStartDocAtPath(const QString &path) = 0;
};
