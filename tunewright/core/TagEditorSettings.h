#pragma once

#include <QString>
#include <cstdint>

// The tag editor page's settings document ("Settings_ucTagEditor.xml"): what it keeps, with its defaults.
struct TagEditorSettings {
    bool editPanelVisible = true; // "Visibility"/"EditPanelVisible", 1 or 0
    int16_t tagFormatIndex = -1;  // "Visibility"/"TagFormatIndex": the chosen format's list index, -1 none
    int32_t batchWidth = 6555;    // "BatchWindow"/"Width", twips
    int32_t batchHeight = 4335;   // "BatchWindow"/"Height", twips
    bool addFiles = false;        // "DragAndDrop"/"AddFiles": dropped files are added ("True") or replace the list

    // The values of the document; a missing one, or one that is no value of its kind, keeps its default,
    // and so does every value of a file that does not load.
    static TagEditorSettings load(const QString& file);
    // Writes every value, in the order above, over a file that does not load; raises a write's failure.
    void save(const QString& file) const;
};
