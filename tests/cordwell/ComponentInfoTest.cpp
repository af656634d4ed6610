#include <cordwell/ComponentInfo.h>

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

TEST(CordwellComponentInfo, AnswersNameIdentityVersionAndItsFileCarriesTheVersionBlock)
{
    const CordwellComponentInfo* info = cordwell_component_info();
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->name, "Cordwell");
    EXPECT_STREQ(info->progId, "Cordwell.API");
    EXPECT_STREQ(info->classId, "{0AE65999-95C3-4685-BD1B-C2EDB63999B7}");
    EXPECT_STREQ(info->version, "1.0.0");

    Dl_info where{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&cordwell_component_info), &where), 0);
    const QString path = QString::fromLocal8Bit(where.dli_fname);
    EXPECT_TRUE(path.contains(QStringLiteral("libcordwell.so"))) << path.toStdString();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString key = QStringLiteral("FileVersion");
    const QByteArray needle(reinterpret_cast<const char*>(key.utf16()), key.size() * 2);
    const qsizetype at = bytes.indexOf(needle);
    ASSERT_GE(at, 0);
    const auto* value = reinterpret_cast<const char16_t*>(bytes.constData() + at + 13 * 2);
    EXPECT_EQ(QString::fromUtf16(value), QStringLiteral("1.00.0000"));
}

TEST(CordwellComponentInfo, ExportsTheClassAndHidesTheTagReader)
{
    Dl_info where{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&cordwell_component_info), &where), 0);
    void* library = dlopen(where.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_NE(dlsym(library, "_ZN8cordwell3apiEv"), nullptr) << "the shared instance is exported";
    EXPECT_EQ(dlsym(library, "_ZN8cordwell6detail10Id3v1Block4readERK7QString"), nullptr) << "the block reader is not";
    dlclose(library);
}

} // namespace
