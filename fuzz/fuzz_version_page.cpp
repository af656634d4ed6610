// The version check on an arbitrary downloaded page: the HTML reader, the version read from the page's
// head and the comparison with the running version. Nothing goes to the network.
#include "core/Prompt.h"
#include "platform/HtmlDocument.h"
#include "shell/Homepage.h"
#include "shell/PageSource.h"
#include "shell/frmInternetCheck.h"
#include "widgets/WindowPrompt.h"

#include <QCoreApplication>
#include <cstdlib>

namespace {

// Gives the input as the page a web server sent, the moment it is asked for.
class FuzzPage : public PageSource {
public:
    QByteArray body;

    void navigate(const QString&) override
    {
        m_elements = HtmlDocument::elementsInDocumentOrder(body);
        emit finished();
    }
    bool busy() const override { return false; }
    void stop() override {}
    QList<HtmlElement> elementsInDocumentOrder() const override { return m_elements; }
    QString domain() const override { return QStringLiteral("example.org"); }

private:
    QList<HtmlElement> m_elements;
};

// Reading a page never shows a message: an error box here means the reader raised.
class NoPrompt : public Prompt, public WindowPrompt {
public:
    PromptTypes::Answer ask(QWidget*, const PromptRequest&) override { std::abort(); }
    int runDialog(QDialog&) override { std::abort(); }
    QAction* popupMenu(QMenu&, const QPoint&) override { std::abort(); }
    QString chooseOpenFile(QWidget*, const QString&, const QString&, const QString&) override { std::abort(); }
    QString chooseSaveFile(QWidget*, const QString&, const QString&, const QString&, const QString&) override
    {
        std::abort();
    }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { std::abort(); }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    static NoPrompt noPrompt;
    setPrompt(&noPrompt);
    setWindowPrompt(&noPrompt);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzPage page;
    page.body = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Homepage homepage;
    if (homepage.Create(page, QStringLiteral("http://example.org/software/twrversion.htm"))) {
        volatile bool newer = frmInternetCheck::IsNewerVersion(QStringLiteral("1.0.0"), homepage.Version());
        (void)newer;
        // Whatever the page says, a version is never newer than itself.
        if (frmInternetCheck::IsNewerVersion(homepage.Version(), homepage.Version()))
            __builtin_trap();
    }
    return 0;
}
