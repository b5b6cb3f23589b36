#pragma once

// This process's memory, as the kernel counts it.
namespace bench {

struct Memory {
    long peak_kib = 0, current_kib = 0;
};

Memory memory();

} // namespace bench
