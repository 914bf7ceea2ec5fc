// The command line as the real program reads it: options with their values after "=", and a folder
// whose name begins with "-" after "--".
#include "../files/temp_folder.h"
#include "command_process.h"

TEST(CommandLineProcess, JoinedValuesAndAFolderAfterDoubleDash)
{
    TempFolder folder;
    folder.MakeFolder("-x");
    folder.AddFile("-x/a-1.txt");
    folder.AddFile("-x/b.txt");
    ASSERT_EQ(chdir(folder.Path().c_str()), 0); // TempFolder puts back the current folder

    // A slip is refused before anything moves, with the option meant.
    const ProcessResult slip = RunProcess({"--mdoe=replace", "--search=-", "--replace==", "--", "-x"});
    EXPECT_EQ(slip.status, 2);
    EXPECT_EQ(slip.out, "");
    EXPECT_EQ(slip.err, "quillory-rename: unknown option '--mdoe'; did you mean '--mode'?\n"
                        "Try 'quillory-rename --help'.\n");
    EXPECT_EQ(NamesIn(folder / "-x"), (std::set<std::string>{"a-1.txt", "b.txt"}));

    // Without "--", the folder reads as an option.
    const ProcessResult unmarked = RunProcess({"--mode=case", "-x"});
    EXPECT_EQ(unmarked.status, 2);
    EXPECT_EQ(unmarked.err,
              "quillory-rename: unknown option '-x'; to name a folder that begins with '-', put "
              "'--' before it\nTry 'quillory-rename --help'.\n");

    const ProcessResult result = RunProcess({"--mode=replace", "--search=-", "--replace==", "--", "-x"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "a-1.txt -> a=1.txt\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(NamesIn(folder / "-x"), (std::set<std::string>{"a=1.txt", "b.txt"}));
    EXPECT_EQ(ReadWholeFile(folder / "-x/a=1.txt"), "-x/a-1.txt");
}

// The real program reads its list of files from standard input, as find -print0 writes it, and
// writes the --null records to its standard output unchanged.
TEST(CommandLineProcess, ListOnStandardInputAndNullRecords)
{
    TempFolder folder;
    folder.AddFiles({"a b.txt", "c\nd.txt", "e.txt"});
    ASSERT_EQ(chdir(folder.Path().c_str()), 0); // TempFolder puts back the current folder
    const std::string command =
        std::string("'") + QUILLORY_RENAME + "' -0 --mode case --case upper --null >out.bin 2>err.txt";
    FILE* const pipe = popen(command.c_str(), "w");
    ASSERT_NE(pipe, nullptr);
    const std::string list("c\nd.txt\0./a b.txt\0", 18);
    ASSERT_EQ(fwrite(list.data(), 1, list.size(), pipe), list.size());
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // In the order of the folder's list; the folder's names are shown as it was first named.
    EXPECT_EQ(ReadWholeFile(folder / "out.bin"), std::string("a b.txt\0A B.txt\0c\nd.txt\0C\nD.txt\0", 32));
    EXPECT_EQ(ReadWholeFile(folder / "err.txt"), "");
    EXPECT_EQ(NamesIn(folder.Path()),
              (std::set<std::string>{"A B.txt", "C\nD.txt", "e.txt", "err.txt", "out.bin"}));
}
