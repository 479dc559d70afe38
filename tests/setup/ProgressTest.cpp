// The setup library loaded as an installer loads it: a copy in an install
// tree of its own (with blanks in its path), its exports found by name.
#include "support/TestFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

namespace {

// Files and folders with the modes a careless copy would leave.
class InstallTree
{
public:
    // The root ends in a slash, so relative paths are simply appended. It is built from dir, which
    // must therefore stay declared before it.
    InstallTree() : root(dir.path() + "/Vexlon install folder/") { QDir().mkpath(root); }
    // The destructor body runs before the members are destroyed, so the library is unloaded before
    // the temporary folder is deleted. The handle is null when nothing was loaded.
    ~InstallTree()
    {
        if (library)
            dlclose(library);
    }

    // The mode is set by chmod, because modes given at creation are cut by the umask: 0777 under a
    // umask of 022 would become 0755. Only the last folder of the path gets the mode.
    void folder(const QString& path, int mode) const
    {
        QDir().mkpath(root + path);
        chmod(QFile::encodeName(root + path).constData(), mode);
    }
    void file(const QString& path, int mode) const
    {
        QDir().mkpath(QFileInfo(root + path).path());
        QFile f(root + path);
        f.open(QIODevice::WriteOnly);
        f.write("x");
        f.close();
        chmod(QFile::encodeName(root + path).constData(), mode);
    }
    // Uses lstat, so a link reports its own mode and not its target's. The mask keeps the
    // permission, setuid, setgid and sticky bits and drops the file type. A path that cannot be
    // read gives 0.
    static int mode(const QString& path)
    {
        struct stat st {};
        lstat(QFile::encodeName(path).constData(), &st);
        return int(st.st_mode & 07777);
    }
    // Every entry of the tree with its mode; links by their own.
    QMap<QString, int> modes() const
    {
        // The iterator does not list its starting folder, so the root is entered by hand.
        QMap<QString, int> result{{root, mode(root)}};
        // Hidden brings in dot files, and System brings in broken links and special files. Linked
        // folders are listed but not entered.
        QDirIterator entries(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString path = entries.next();
            result.insert(path, mode(path));
        }
        return result;
    }

    // Copies the built library into the tree and loads it from there.
    void load()
    {
        // Install takes no argument, yet the tests expect it to work on this tree, so the library
        // is loaded from the tree's root and not from the build folder.
        const QString built = TempInstallFolder::buildFolder() + "libprogress.so";
        ASSERT_TRUE(QFile::copy(built, root + "libprogress.so")) << built.toStdString();
        // RTLD_NOW makes an unresolved symbol fail here and not at the first call.
        library = dlopen(QFile::encodeName(root + "libprogress.so").constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        install = reinterpret_cast<void (*)()>(dlsym(library, "Install"));
        uninstall = reinterpret_cast<void (*)()>(dlsym(library, "Uninstall"));
        lastError = reinterpret_cast<const char* (*)()>(dlsym(library, "ProgressLastError"));
        ASSERT_TRUE(install && uninstall && lastError);
    }
    // Needs a successful load first; until then the function pointer is null.
    QString error() const { return QString::fromUtf8(lastError()); }

    QTemporaryDir dir;
    QString root;
    void* library = nullptr;
    void (*install)() = nullptr;
    void (*uninstall)() = nullptr;
    const char* (*lastError)() = nullptr;
};

// Gives the tree modes that are too open, such as 0777 and 0646, and one that is too tight, 0700
// on node. The program itself is left out, so a test that needs it adds it.
void fillCarelessly(const InstallTree& tree)
{
    for (const char* folder : {"template", "locales", "languages", "extensions", "node/node_modules/uglify-js"})
        tree.folder(folder, 0777);
    tree.file("locales/en.json", 0666);
    tree.file("node/node_modules/uglify-js/index.js", 0664);
    tree.file("node/node", 0700);
    tree.file("src/sql.xml", 0646);
}

TEST(SetupLibrary, InstallLeavesNothingWritableButByItsOwnerAndLetsEveryoneRunTheProgramAndNode)
{
    InstallTree tree;
    fillCarelessly(tree);
    tree.file("vexlon", 0700);
    QTemporaryDir outside;
    // A file outside the tree that can be reached from inside it only through a link.
    const QString foreign = outside.path() + "/shared.txt";
    QFile(foreign).open(QIODevice::WriteOnly);
    chmod(QFile::encodeName(foreign).constData(), 0666);
    ASSERT_TRUE(QFile::link(foreign, tree.root + "locales/link.txt"));
    tree.load();

    tree.install();
    EXPECT_EQ(tree.error(), "");
    const QMap<QString, int> modes = tree.modes();
    for (auto entry = modes.cbegin(); entry != modes.cend(); ++entry) {
        // Linux reports 0777 for a link itself, which would fail the check below.
        if (QFileInfo(entry.key()).isSymLink())
            continue;
        // 022 picks the write bits of group and others: 0664 leaves 020 and fails, 0644 leaves 0
        // and passes.
        EXPECT_EQ(entry.value() & 022, 0) << entry.key().toStdString() << " " << std::oct << entry.value();
    }
    EXPECT_EQ(InstallTree::mode(tree.root + "vexlon"), 0755);
    EXPECT_EQ(InstallTree::mode(tree.root + "node/node"), 0755);
    EXPECT_EQ(InstallTree::mode(tree.root + "locales/en.json"), 0644);
    EXPECT_EQ(InstallTree::mode(tree.root + "src/sql.xml"), 0644) << "read for others stays";
    // chmod follows links, so an installer that did not skip them would have changed this file's
    // mode.
    EXPECT_EQ(InstallTree::mode(foreign), 0666) << "what a link points to is not the installer's";
}

TEST(SetupLibrary, InstallWithoutTheProgramSaysSoAndStillMakesTheTreeSafe)
{
    InstallTree tree;
    fillCarelessly(tree);
    tree.load();
    tree.install();
    // The error must not cut the work short: the modes are still expected to go from 0777 to 0755
    // and from 0666 to 0644.
    EXPECT_EQ(tree.error(), tree.root + "vexlon not found.");
    EXPECT_EQ(InstallTree::mode(tree.root + "template"), 0755);
    EXPECT_EQ(InstallTree::mode(tree.root + "locales/en.json"), 0644);
}

TEST(SetupLibrary, UninstallSucceedsAndChangesNothing)
{
    InstallTree tree;
    fillCarelessly(tree);
    tree.load();
    tree.install();
    // The failed install leaves an error behind, so the empty error after uninstall proves that
    // the old one was cleared.
    ASSERT_NE(tree.error(), "") << "no program: the install failed";
    tree.file("locales/user.json", 0666);
    // Taken after the extra file is added, so the comparison shows any entry removed, added or
    // given another mode.
    const QMap<QString, int> before = tree.modes();
    tree.uninstall();
    EXPECT_EQ(tree.error(), "");
    EXPECT_EQ(tree.modes(), before);
    EXPECT_TRUE(QFile::exists(tree.root + "locales/user.json"));
}

// The source folder this build was configured from.
QString sourceFolder()
{
    QFile cache(TempInstallFolder::buildFolder() + "CMakeCache.txt");
    if (!cache.open(QIODevice::ReadOnly))
        return QString();
    // CMake keeps the source path in this cache entry: "CMAKE_HOME_DIRECTORY:INTERNAL=/src/app"
    // gives "/src/app/". The result is empty when the cache or the entry is missing.
    for (const QByteArray& line : cache.readAll().split('\n'))
        if (line.startsWith("CMAKE_HOME_DIRECTORY:INTERNAL="))
            return QString::fromUtf8(line.mid(line.indexOf('=') + 1)) + '/';
    return QString();
}

// Returns the script's exit code, or -1 when it does not finish in 100 seconds or crashes. After a
// timeout the output is left untouched.
int runInstallScript(const QStringList& arguments, QString& output, const QString& buildFolder = QString())
{
    QProcess script;
    if (!buildFolder.isEmpty()) {
        // The given environment replaces the inherited one, so it starts as a copy; otherwise the
        // script would lose PATH and the rest.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("VEXLON_BUILD_DIR", buildFolder);
        script.setProcessEnvironment(environment);
    }
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(sourceFolder() + "scripts/install.sh", arguments);
    if (!script.waitForFinished(100000))
        return -1;
    output = QString::fromLocal8Bit(script.readAll());
    return script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
}

TEST(SetupLibrary, TheInstallScriptInstallsTheBuildAndSecuresIt)
{
    ASSERT_FALSE(sourceFolder().isEmpty());
    QTemporaryDir dir;
    // The prefix contains a blank and folders that do not exist yet.
    const QString prefix = dir.path() + "/opt/Vexlon 15/";
    QString output;
    ASSERT_EQ(runInstallScript({prefix}, output), 0) << output.toStdString();
    for (const char* file : {"vexlon", "libprogress.so", "src/sql.xml", "themes/theme.xml"})
        EXPECT_TRUE(QFileInfo::exists(prefix + file)) << file;
    EXPECT_EQ(InstallTree::mode(prefix + "vexlon") & 0777, 0755);
    QDirIterator entries(prefix, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        if (!entries.fileInfo().isSymLink())
            EXPECT_EQ(InstallTree::mode(path) & 022, 0) << path.toStdString();
    }
    EXPECT_NE(runInstallScript({}, output), 0) << "no prefix is an error";
}

TEST(SetupLibrary, TheInstallScriptFailsWhenTheSetupLibraryDoes)
{
    // A build whose install step brings the setup library but not the program.
    QTemporaryDir build;
    QFile(build.path() + "/CMakeCache.txt").open(QIODevice::WriteOnly);
    QFile rules(build.path() + "/cmake_install.cmake");
    ASSERT_TRUE(rules.open(QIODevice::WriteOnly));
    // CMake itself fills in the prefix variable when the rule runs; only the library's path is
    // written in here.
    rules.write("file(INSTALL DESTINATION \"${CMAKE_INSTALL_PREFIX}\" TYPE SHARED_LIBRARY FILES \""
                + QFile::encodeName(TempInstallFolder::buildFolder()) + "libprogress.so\")\n");
    rules.close();
    QTemporaryDir prefix;
    QString output;
    // Exactly 1 is expected, so a timeout or crash, which gives -1, does not pass for the script's
    // own failure.
    EXPECT_EQ(runInstallScript({prefix.path()}, output, build.path()), 1);
    EXPECT_TRUE(output.contains(prefix.path() + "/vexlon not found.")) << output.toStdString();
}

} // namespace
