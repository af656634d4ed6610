#include "batch/frmFormatEditorHelp.h"

#include "core/Twips.h"

#include <QLabel>
#include <QResizeEvent>

frmFormatEditorHelp::frmFormatEditorHelp(QWidget* owner) : QWidget(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("frmFormatEditorHelp"));
    setWindowTitle(QStringLiteral("Format Editor Help"));
    resize(Twips::toPixels(6030), Twips::toPixels(3765));
    QPalette background = palette();
    background.setColor(QPalette::Window, background.color(QPalette::HighlightedText));
    setPalette(background);
    setAutoFillBackground(true);

    lblTitle = new QLabel(QStringLiteral("Format Editor"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setTextFormat(Qt::PlainText);
    QFont titleFont = lblTitle->font();
    titleFont.setPointSizeF(13.5);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setGeometry(Twips::toRect(120, 120, 5760, 400));

    const int tops[] = {600, 1680, 1980};
    for (size_t i = 0; i < lblText.size(); ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("lblText_%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(i != 1);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QFont font = label->font();
        font.setPointSizeF(9.75);
        font.setBold(i == 1);
        label->setFont(font);
        label->setGeometry(Twips::toRect(120, tops[i], 5760, i == 1 ? 300 : 1000));
        lblText[i] = label;
    }
    lblText[1]->setText(QStringLiteral("Example"));
}

QStringList frmFormatEditorHelp::introLines()
{
    return {QStringLiteral("Use this module to define new or edit existing Tag-Formats."),
            QStringLiteral("These Tag-Formats are used to get Tag-Attributes from a MP3-File name."),
            QStringLiteral("This task is called parsing.")};
}

QStringList frmFormatEditorHelp::exampleLines()
{
    return {QStringLiteral("File Name: My Song - This Artist.mp3"), QStringLiteral("Format: #TI# - #AR#"),
            QStringLiteral("Parsing result: Title-Tag = 'My Song', Artist-Tag = 'This Artist'")};
}

void frmFormatEditorHelp::load()
{
    lblText[0]->setText(introLines().join(QLatin1Char('\n')));
    lblText[2]->setText(exampleLines().join(QLatin1Char('\n')));
}

void frmFormatEditorHelp::setTitle(const QString& title)
{
    lblTitle->setText(title);
}

void frmFormatEditorHelp::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int left = Twips::toPixels(120);
    const int width = qMax(0, event->size().width() - Twips::toPixels(240));
    for (QLabel* label : lblText)
        label->setGeometry(left, label->y(), width, label->height());
}
