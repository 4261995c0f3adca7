// The elements of a delta list and the first chunk of its delta records share
// one allocation when the list starts with a changed entity, and a chunk never
// makes room for more records than the bytes left can hold. A list read again
// holds the latest body's elements only (the sanitizer build checks that the
// storage of the earlier body is not touched once it is gone).
#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/proto/entity_deltas.hpp"
#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/test_support/allocation_counter.hpp"
#include "ferrow/test_support/bytes.hpp"

#include "snapshot_samples.hpp"

namespace ferrow::proto::delta_list_storage_test {
namespace {

using Body = std::vector<std::uint8_t>;
using test::Bytes;

EnemyDelta moved_enemy(std::uint64_t id) {
  EnemyDelta delta;
  delta.entity_id = id;
  delta.position = Vec2{static_cast<float>(id), 2.0f};
  delta.health = static_cast<float>(id);
  delta.mask = (1u << 3) | (1u << 6);
  return delta;
}

// A count far beyond what the bytes left can hold is refused at the end of
// the input without a chunk of records for the claimed count.
TEST(DeltaListStorageTest, ACountBeyondTheBytesLeftMakesRoomOnlyForWhatTheyHold) {
  constexpr std::uint64_t kClaimed = 60'000;
  Body deltas = Bytes().u64(kClaimed).u32(0).data();
  const Body first = wire::encode(moved_enemy(7));
  deltas.insert(deltas.end(), first.begin(), first.end());
  wire::Reader delta_reader(deltas);
  EnemyDeltaList entries;
  wire::read_value(delta_reader, entries);
  ASSERT_FALSE(delta_reader.ok());
  EXPECT_EQ(*delta_reader.error(), wire::WireError::end_of_input());
  constexpr std::size_t kFewRecords = 4 * 1024;
  EXPECT_LT(delta_reader.budget() - delta_reader.budget_left(), kFewRecords)
      << "no chunk of records for the claimed count";
}

// A list of changed entities takes one allocation; read again, from a body
// whose elements need storage of their own, it holds that body's elements
// only.
TEST(DeltaListStorageTest, AReusedListHoldsOnlyTheLatestBody) {
  EnemyDeltaList many;
  for (std::uint64_t id = 1; id <= 40; ++id) many.push_delta(moved_enemy(id));
  EnemyDeltaList few;
  few.push_removed(3);
  few.push_delta(moved_enemy(9));
  few.push_full(samples::enemy(11));

  EnemyDeltaList entries;
  {
    const Body body = wire::encode(many);
    wire::Reader reader(body);
    const test::AllocationCounter counter;
    wire::read_value(reader, entries);
    ASSERT_TRUE(reader.ok());
    EXPECT_EQ(counter.count(), 1u) << "the elements and their records in one block";
  }
  EXPECT_EQ(entries, many);
  {
    const Body body = wire::encode(few);
    wire::Reader reader(body);
    wire::read_value(reader, entries);
    ASSERT_TRUE(reader.ok());
  }
  EXPECT_EQ(entries, few);
}

}  // namespace
}  // namespace ferrow::proto::delta_list_storage_test
