#pragma once
// The subcommands of nuvatgif. Each lives in cli/commands/<name>.cpp and receives the whole
// argv with argv[1] being its own name; it returns the process exit status (Args.h).

namespace nv::cli {

int runEncode(int argc, char** argv);
int runInfo(int argc, char** argv);
int runEffect(int argc, char** argv);
int runEffects(int argc, char** argv);
int runLibrary(int argc, char** argv);
int runAlign(int argc, char** argv);
int runCompose(int argc, char** argv);
int runMake(int argc, char** argv);
int runMagic(int argc, char** argv);

}  // namespace nv::cli
