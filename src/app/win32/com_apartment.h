#pragma once

// COM on the calling thread, in a single-threaded apartment, for as long as the object lives.
// Where the system refuses it, the shell objects the dialog asks for are simply not there.
class ComApartment {
 public:
  ComApartment();
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool entered_;
};
