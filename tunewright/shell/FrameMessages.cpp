/*
 * Builds and shows the box for a clicked tree node; a null node is shown with empty text between
 * the quotes.
 */
#include "shell/FrameMessages.h"

#include "core/Prompt.h"

#include <QTreeWidgetItem>

namespace FrameMessages {

void showNodeSelected(const QString& pageText, const QTreeWidgetItem* node)
{
    const QString nodeText = node ? node->text(0) : QString();
    messageBox(pageText + QStringLiteral("\r\nNode '") + nodeText + QStringLiteral("' selected."),
               PromptTypes::Icon::Information);
}

} // namespace FrameMessages
