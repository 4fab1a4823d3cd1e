// What an app is to the front ends that run it: built on a stage, it lives as long as the stage runs.
#pragma once

#include <functional>
#include <memory>

namespace stage {

class Stage;

class App {
 public:
  virtual ~App() = default;
};
using AppFactory = std::function<std::unique_ptr<App>(Stage&)>;

}  // namespace stage
