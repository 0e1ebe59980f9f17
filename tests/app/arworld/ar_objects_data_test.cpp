// The built-in AR object catalogue.

#include <gtest/gtest.h>

#include "arworld/ar_objects_data.h"
#include "support/engine_fixture.h"

using ARTracking::DB::ARObjectsData;

// Checks lookups in the shared catalogue, which is filled by handing it a resource and then read
// through its single instance. That instance outlives a test, so the destructor hands over an
// empty resource for the next one.
class ARObjectsDataTest : public testing_support::EngineTest {
protected:
    ~ARObjectsDataTest() override { ARObjectsData::ProvideResource({}); }
};

TEST_F(ARObjectsDataTest, LooksEntriesUpByUniqueNameFirstWins) {
    auto& first = engine::GameObject::Create("First");
    auto& second = engine::GameObject::Create("Second");
    ARObjectsData resource;
    // Two entries share the id 7; the lookup has to return the earlier one, Ann's.
    resource.objects = {{"7", "Ann", &first, {}}, {"7", "Bob", &second, {}}, {"cat", "Cy", &second, {}}};
    ARObjectsData::ProvideResource(resource);
    auto& catalogue = ARObjectsData::Instance();
    EXPECT_EQ(&catalogue, &ARObjectsData::Instance());
    EXPECT_EQ(catalogue.GetObjectById("7").ObjectPrefab.get(), &first);
    EXPECT_EQ(catalogue.GetObjectById("cat").AuthorName, "Cy");
    // An unknown id gives an empty entry, not an error.
    auto missing = catalogue.GetObjectById("5001");
    EXPECT_FALSE(missing.ObjectPrefab);
    EXPECT_TRUE(missing.UniqueName.empty());
}

TEST_F(ARObjectsDataTest, WithoutTheResourceTheCatalogueIsEmpty) {
    EXPECT_TRUE(ARObjectsData::Instance().Objects().empty());
    EXPECT_FALSE(ARObjectsData::Instance().GetObjectById("7").ObjectPrefab);
}
