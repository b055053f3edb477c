// Builds QWK packets for tests, benchmarks and the bundled sample: hand-made
// fixtures (including deliberately damaged ones) and large generated packets.
#ifndef BRENTAL_TOOLS_PACKET_BUILDER_H_
#define BRENTAL_TOOLS_PACKET_BUILDER_H_

#include "tools/packet_generator.h"
#include "tools/packet_plan.h"
#include "tools/packet_records.h"
#include "tools/packet_writer.h"
#include "tools/program_runner.h"

#endif  // BRENTAL_TOOLS_PACKET_BUILDER_H_
