/*
 * Carries out key and value operations on the tree of one root: load the root anew, walk the path,
 * and after a change save the whole root. When the load fails, nothing is saved, so a damaged file
 * stays as it was. Pointers into the tree serve only within one operation, since the next load of
 * that root rebuilds it in the file store.
 */
#include "platform/Registry.h"

#include "platform/FileRegistry.h"

namespace {

Registry* g_replacement = nullptr;

} // namespace

Registry& Registry::instance()
{
    static FileRegistry fileStore;
    return g_replacement ? *g_replacement : fileStore;
}

// The caller keeps ownership, and the replacement must live as long as it is installed; nullptr
// brings the file store back.
void Registry::setInstance(Registry* replacement)
{
    g_replacement = replacement;
}

bool Registry::keyExists(uint32_t root, const QString& path)
{
    RegistryKey* top = loadRoot(root);
    return top && top->find(path);
}

bool Registry::createKey(uint32_t root, const QString& path)
{
    RegistryKey* top = loadRoot(root);
    if (!top)
        return false;
    // An existing key counts as success without another write. An empty path ends here too, as it
    // finds the root itself.
    if (top->find(path))
        return true;
    top->create(path);
    return saveRoot(root);
}

bool Registry::deleteKey(uint32_t root, const QString& path)
{
    RegistryKey* top = loadRoot(root);
    const QStringList parts = RegistryKey::splitPath(path);
    if (!top || parts.isEmpty())
        return false;
    // The parent's path is the path without its last part: A\B\C gives A\B, and a lone A gives the
    // empty path, which finds the root.
    RegistryKey* parent = top->find(QStringList(parts.mid(0, parts.size() - 1)).join(QLatin1Char('\\')));
    if (!parent || !parent->removeChild(parts.last()))
        return false;
    return saveRoot(root);
}

std::optional<RegistryValue> Registry::queryValue(uint32_t root, const QString& path, const QString& name)
{
    RegistryKey* top = loadRoot(root);
    const RegistryKey* key = top ? top->find(path) : nullptr;
    const RegistryValue* value = key ? key->value(name) : nullptr;
    if (!value)
        return std::nullopt;
    return *value;
}

bool Registry::setValue(uint32_t root, const QString& path, const QString& name, uint32_t type, const QByteArray& data)
{
    RegistryKey* top = loadRoot(root);
    RegistryKey* key = top ? top->find(path) : nullptr;
    // A missing key is not created here; createKey has to come first.
    if (!key)
        return false;
    key->setValue(name, RegistryValue{type, data});
    return saveRoot(root);
}

bool Registry::deleteValue(uint32_t root, const QString& path, const QString& name)
{
    RegistryKey* top = loadRoot(root);
    RegistryKey* key = top ? top->find(path) : nullptr;
    if (!key || !key->removeValue(name))
        return false;
    return saveRoot(root);
}

QStringList Registry::valueNames(uint32_t root, const QString& path)
{
    RegistryKey* top = loadRoot(root);
    const RegistryKey* key = top ? top->find(path) : nullptr;
    return key ? key->valueNames() : QStringList();
}

QStringList Registry::subKeyNames(uint32_t root, const QString& path)
{
    RegistryKey* top = loadRoot(root);
    const RegistryKey* key = top ? top->find(path) : nullptr;
    return key ? key->subKeyNames() : QStringList();
}
