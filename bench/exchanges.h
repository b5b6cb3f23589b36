#pragma once

// The exchanges with the server that bench/delay_relay has counted, when
// the links go through it.
namespace bench {

// The count so far, from the relay whose control port BENCH_RELAY_CONTROL
// names; -1 without a relay.
long exchanges_so_far();

} // namespace bench
