#pragma once

// Puts the tag library's error boxes (fennick::TagError::Show) on screen through the program's prompt seam.
namespace TagErrorPresenter {

// Installs the presenter in the tag library; called once at start-up.
void install();

} // namespace TagErrorPresenter
