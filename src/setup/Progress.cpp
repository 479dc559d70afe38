/*
 * Adjusts file permissions in the folder this library lies in and collects a text of what failed.
 * Install finds that folder, takes shared write permission off the tree and then makes the two
 * programs runnable. Both entry points run through guarded, which clears the old text and turns
 * exceptions into new lines of it. ProgressLastError hands out that one shared text, so it has to
 * be read before the next call.
 */
#include "setup/Progress.h"

#include <dlfcn.h>

#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The text is static because ProgressLastError returns a pointer into it, which must outlive the
// call. A later fail or clear can make that pointer invalid.
std::string& lastError()
{
    static std::string text;
    return text;
}

void fail(const std::string& message)
{
    std::string& text = lastError();
    if (!text.empty())
        text += '\n';
    text += message;
}

void fail(const std::string& what, const fs::path& path, const std::error_code& error)
{
    fail(what + " " + path.string() + ": " + error.message() + ".");
}

// The folder of this library's own file.
fs::path libraryFolder()
{
    // The address of Install lies inside this library, so dladdr reports the library's file and
    // not the program that loaded it.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Install), &info) == 0 || !info.dli_fname)
        throw std::runtime_error("The folder of the setup library cannot be found.");
    // The reported name may be relative, so it is resolved against the current directory before
    // the folder is taken.
    return fs::absolute(fs::path(info.dli_fname)).parent_path();
}

const fs::perms SharedWrite = fs::perms::group_write | fs::perms::others_write;
const fs::perms ReadAndRunByAll = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
                                  | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

void removeSharedWrite(const fs::path& path)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    // A link's own mode means nothing; what it points to is not ours to change.
    if (error || fs::is_symlink(status) || (status.permissions() & SharedWrite) == fs::perms::none)
        return;
    // Only the two shared write bits are removed and the rest stay, so mode 0775 becomes 0755.
    // This call follows links, which is why they are sorted out above.
    fs::permissions(path, SharedWrite, fs::perm_options::remove, error);
    if (error)
        fail("Failed to change the permissions of", path, error);
}

void makeTreeSafe(const fs::path& root)
{
    // The iterator starts with the root's children, so the root needs a call of its own.
    removeSharedWrite(root);
    std::error_code error;
    // With no options set, linked folders are not entered. An error ends the walk, and entries not
    // reached by then keep their permissions.
    fs::recursive_directory_iterator entry(root, fs::directory_options::none, error);
    for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error))
        removeSharedWrite(entry->path());
    if (error)
        fail("Failed to read the folder", root, error);
}

// Adds read and run permission for everyone, so mode 0644 becomes 0755. A missing program is
// passed over silently: Install reports a missing "vexlon" itself, and "node/node" may be absent.
void letAllRun(const fs::path& program)
{
    std::error_code error;
    if (!fs::is_regular_file(program, error))
        return;
    fs::permissions(program, ReadAndRunByAll, fs::perm_options::add, error);
    if (error)
        fail("Failed to change the permissions of", program, error);
}

// No exception may leave the C functions, so each kind ends here as a line of the error text.
template <typename Step>
void guarded(Step step)
{
    lastError().clear();
    try {
        step();
    } catch (const std::exception& e) {
        fail(e.what());
    } catch (...) {
        fail("The setup library failed.");
    }
}

} // namespace

extern "C" {

void Install()
{
    guarded([] {
        const fs::path folder = libraryFolder();
        const fs::path program = folder / "vexlon";
        std::error_code error;
        if (!fs::is_regular_file(program, error))
            fail(program.string() + " not found.");
        makeTreeSafe(folder);
        letAllRun(program);
        letAllRun(folder / "node" / "node");
    });
}

void Uninstall()
{
    // The empty step still clears the text of an earlier call.
    guarded([] {});
}

const char* ProgressLastError()
{
    return lastError().c_str();
}
}
