#pragma once

#include <QString>

class QTreeWidgetItem;

// Boxes the module pages share.
namespace FrameMessages {

// The information box a page shows for a click on one of its own tree nodes: the page's node text,
// CR LF, "Node '", the node's text, "' selected.".
void showNodeSelected(const QString& pageText, const QTreeWidgetItem* node);

} // namespace FrameMessages
