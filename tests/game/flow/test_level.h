#pragma once
// TestLevel: a level controller for flow tests. It records what the state controller asks of it,
// reports `victory` from IsVictory, and ends when the test calls EndLevel.
#include <string>
#include <vector>

#include "game/flow/level_controller.h"

class TestLevel : public LevelController {
 public:
  std::string label;                       // which level this is ("A", "B", ...)
  bool victory = true;                     // what IsVictory reports
  static std::vector<std::string>* calls;  // "A.PauseLevel", ...; null: not recorded

  void PauseLevel() override {
    Record("PauseLevel");
    LevelController::PauseLevel();
  }
  void ResumeLevel() override {
    Record("ResumeLevel");
    LevelController::ResumeLevel();
  }
  bool IsVictory() override { return victory; }

  static void Describe(host::TypeBuilder<TestLevel>& t) {
    t.Field("label", &TestLevel::label);
    t.Field("victory", &TestLevel::victory);
  }

 private:
  void Record(const char* what) {
    if (calls != nullptr) calls->push_back(label + "." + what);
  }
};
