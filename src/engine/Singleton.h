#pragma once

namespace engine {

// A shared service created on first use and deleted explicitly at shutdown. No lock: main thread
// only. A class T derives from Singleton<T> and befriends it so that only Instance builds it.
template <class T>
class Singleton {
 public:
  static T* Instance() {
    if (!instance_) instance_ = new T();
    return instance_;
  }
  static void DestroyInstance() {
    delete instance_;
    instance_ = nullptr;
  }
  static bool Exists() { return instance_ != nullptr; }

 protected:
  Singleton() = default;
  ~Singleton() = default;

 private:
  static inline T* instance_ = nullptr;
};

}  // namespace engine
