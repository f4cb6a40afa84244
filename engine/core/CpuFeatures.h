#pragma once
// Vector extensions of the processor beyond the x86-64 baseline the project is built for, each
// asked once per process. Code with wider vector paths picks them at run time with these, so
// one build runs on every machine; on other processor families they are all false.

namespace nv {

bool cpuHasAvx();
bool cpuHasAvx2();
bool cpuHasAvx512f();

}  // namespace nv
