/*
 * Checks what makes a program unfit to be trusted: another owner than root, write access for group
 * or others, or a path that cannot be examined, be it on the file, on a folder above it or on the
 * way through a link. Each table entry describes a small tree; the test builds it inside a
 * TrustedFolder, hands one path to WhyProgramIsUntrusted and compares both the reason and the path
 * at fault. Nodes are created in list order, so a folder has to stand before its contents. Giving
 * files to other owners takes root, so the test is skipped for other users.
 */
#include "settings/program_trust.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quillory;
namespace fs = std::filesystem;

namespace {

using Reason = UntrustedProgram::Reason;

// One entry of a case's folder: a folder (a path that ends in "/"), a file, or a link to `linkTo`.
struct Node
{
    // Not explicit, so that a table entry such as {"usr/"} turns into a Node. The defaults
    // describe a root-owned entry with mode 0755, which leaves only the deviation to spell out.
    Node(std::string where, mode_t bits = 0755, uid_t user = 0)
        : path(std::move(where)), mode(bits), owner(user)
    {
    }

    std::string path;
    mode_t mode;
    uid_t owner;
    std::string linkTo;
};

struct TrustCase
{
    std::string name;
    std::vector<Node> nodes;
    std::string program;
    std::optional<Reason> reason; // nothing: the program is trusted
    // Relative to the test's folder and without a final slash, because the expected path is
    // compared as text: "bin", not "bin/". Empty when the program is trusted.
    std::string at;               // the file or folder at fault
};

Node OfNobody(std::string path)
{
    return Node(std::move(path), 0755, kNobody);
}

Node Link(std::string path, std::string target)
{
    Node link(std::move(path));
    link.linkTo = std::move(target);
    return link;
}

const TrustCase kTrustCases[] = {
    {"RootsProgramInRootsFolders",
     {{"usr/"}, {"usr/bin/"}, {"usr/bin/quillory"}},
     "usr/bin/quillory",
     {},
     ""},
    {"ProgramOfAnotherUser",
     {{"bin/"}, OfNobody("bin/quillory")},
     "bin/quillory",
     Reason::NotOwnedByRoot,
     "bin/quillory"},
    {"ProgramWritableByGroup",
     {{"bin/"}, {"bin/quillory", 0775}},
     "bin/quillory",
     Reason::WritableByOthers,
     "bin/quillory"},
    {"ProgramWritableByEveryone",
     {{"bin/"}, {"bin/quillory", 0757}},
     "bin/quillory",
     Reason::WritableByOthers,
     "bin/quillory"},
    {"FolderOfAnotherUser",
     {OfNobody("build/"), {"build/quillory"}},
     "build/quillory",
     Reason::NotOwnedByRoot,
     "build"},
    {"FolderWritableByGroup",
     {{"bin/", 0775}, {"bin/quillory"}},
     "bin/quillory",
     Reason::WritableByOthers,
     "bin"},
    {"WritableFolderHigherUp",
     {{"opt/", 0777}, {"opt/q/"}, {"opt/q/bin/"}, {"opt/q/bin/quillory"}},
     "opt/q/bin/quillory",
     Reason::WritableByOthers,
     "opt"},
    // Others cannot replace root's folder in it, but may take its name once it is gone.
    {"StickyWorldWritableFolder",
     {{"tmp/", 01777}, {"tmp/q/"}, {"tmp/q/quillory"}},
     "tmp/q/quillory",
     Reason::WritableByOthers,
     "tmp"},
    {"LinkToAProgramInAnotherUsersFolder",
     {OfNobody("home/"), {"home/quillory"}, {"bin/"}, Link("bin/quillory", "../home/quillory")},
     "bin/quillory",
     Reason::NotOwnedByRoot,
     "home"},
    {"LinkedFolderThatLeadsIntoAnotherUsersFolder",
     {OfNobody("home/"), {"home/bin/"}, {"home/bin/quillory"}, Link("opt", "home/bin")},
     "opt/quillory",
     Reason::NotOwnedByRoot,
     "home"},
    // The link itself can be replaced through its folder.
    {"LinkInAWritableFolder",
     {{"bin/"}, {"bin/quillory"}, {"shared/", 0777}, Link("shared/quillory", "../bin/quillory")},
     "shared/quillory",
     Reason::WritableByOthers,
     "shared"},
    {"LinkToRootsProgram",
     {{"bin/"}, {"bin/quillory"}, {"opt/"}, Link("opt/quillory", "../bin/quillory")},
     "opt/quillory",
     {},
     ""},
    {"MissingProgram", {{"bin/"}}, "bin/quillory", Reason::CannotBeExamined, "bin/quillory"},
};

class ProgramTrustTest : public testing::TestWithParam<TrustCase>
{
};

TEST_P(ProgramTrustTest, FindsTheFaultNearestTheProgram)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give files to root and to other users";
    const TrustCase& c = GetParam();
    const TrustedFolder folder;
    ASSERT_FALSE(folder.Path().empty()) << "cannot make a folder in /run";
    for (const Node& node : c.nodes) {
        const fs::path path = folder / node.path;
        if (!node.linkTo.empty()) {
            fs::create_symlink(node.linkTo, path);
            // chown and chmod follow links, so running them here would change the target and not
            // the link.
            continue;
        }
        if (node.path.ends_with('/'))
            fs::create_directory(path);
        else
            WriteBytes(path, "#!/bin/sh\n");
        ASSERT_EQ(::chown(path.c_str(), node.owner, node.owner), 0);
        // The mode is set outright after creation, since the umask may strip bits such as the
        // group write bit of 0775.
        ASSERT_EQ(::chmod(path.c_str(), node.mode), 0);
    }

    const std::optional<UntrustedProgram> untrusted = WhyProgramIsUntrusted(folder / c.program);
    if (!c.reason) {
        // The path is read only when the comparison fails, which is when untrusted holds a value.
        EXPECT_EQ(untrusted, std::nullopt) << untrusted->path;
        return;
    }
    EXPECT_EQ(untrusted, (UntrustedProgram{*c.reason, (folder / c.at).string()}));
}

INSTANTIATE_TEST_SUITE_P(Places, ProgramTrustTest, testing::ValuesIn(kTrustCases), CaseName());

} // namespace
