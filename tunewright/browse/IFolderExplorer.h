#pragma once

#include <QtPlugin>

class FolderExplorer;

// Hands the main window's folder tree object to a page; called once, after the page's Initialize.
class IFolderExplorer {
public:
    virtual ~IFolderExplorer() = default;
    virtual void Create(FolderExplorer* myExplorer) = 0;
};

Q_DECLARE_INTERFACE(IFolderExplorer, "org.tunewright.IFolderExplorer/1")
