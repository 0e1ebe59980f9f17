/*
 * Checks the pool behind RenderTexture's temporary textures: a request reuses a released texture
 * of the same size, and otherwise gets a different one. The steps share one in-use count, so each
 * assertion depends on the calls before it.
 */
#include <gtest/gtest.h>

#include "engine/core/asset.h"
#include "engine/gfx/render_texture.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
class TemporaryTextureTest : public testing_support::EngineTest {};
}  // namespace

TEST_F(TemporaryTextureTest, TemporaryRenderTexturesAreReusedOnlyAfterRelease) {
    RenderTexture* a = RenderTexture::GetTemporary(8, 4);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsCreated());
    a->Clear(false, true, Color::red);
    RenderTexture* b = RenderTexture::GetTemporary(8, 4);
    EXPECT_NE(a, b) << "a texture in use is never handed out twice";
    EXPECT_EQ(RenderTexture::TemporariesInUse(), 2);
    RenderTexture::ReleaseTemporary(a);
    RenderTexture::ReleaseTemporary(a);  // a second release is ignored
    EXPECT_EQ(RenderTexture::TemporariesInUse(), 1);
    // This 8x8 texture is never released, so it stays in the count. With b and the reissued a,
    // that gives the 3 expected below.
    EXPECT_NE(RenderTexture::GetTemporary(8, 8), a) << "another size";
    RenderTexture* again = RenderTexture::GetTemporary(8, 4);
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->GetPixel(0, 0), Color::clear) << "cleared when handed out again";
    auto& own = AssetStore::Create<RenderTexture>(8, 4, 0);
    RenderTexture::ReleaseTemporary(&own);  // not a temporary: left alone
    EXPECT_EQ(RenderTexture::TemporariesInUse(), 3);
    EXPECT_EQ(RenderTexture::GetTemporary(0, 4), nullptr);
}
