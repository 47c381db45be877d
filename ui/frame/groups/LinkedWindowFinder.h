#pragma once
namespace nbui::frame {

// Lets the configuration's start-up search for linked outside windows go through the
// outside-window layer and register what it finds in the application's table.
void InstallLinkedWindowFinder();

}  // namespace nbui::frame
