#pragma once
// The camera screen's upload side: the sharing page's album buttons with the album picker and the
// upload notice, on their own canvas.

namespace Backend {
class AccountControll;
}

namespace app::scenes {

// After the capture objects (the sharing page) and the account objects.
void BuildUploadObjects(Backend::AccountControll& account);

}  // namespace app::scenes
