#pragma once
// Every bot answers an ad the way a player does: it waits out the countdown and taps the
// close button. While an ad covers the screen nothing else is tapped.

namespace trackshot::autoplay_bot {

class controls;

// True while an ad is on the screen (the bot's frame is spent on it).
bool answer_ad_panel(controls& c);

}  // namespace trackshot::autoplay_bot
