#pragma once
#include "codec/codec.h"

// Sets *out to a new codec of the given type, or to null when the type names no codec.
void g_CreateCodec(Codec** out, CodecType type);
// Destroys the codec as one of the given type and sets *inout to null; nothing for null.
// A type that names no codec only clears the pointer.
void g_ReleaseCodec(Codec** inout, CodecType type);

// Owns one codec for a scope: releases it with the type it was made for.
class CodecHandle {
 public:
  explicit CodecHandle(CodecType type) : type_(type) { g_CreateCodec(&codec_, type); }
  ~CodecHandle() { g_ReleaseCodec(&codec_, type_); }
  CodecHandle(const CodecHandle&) = delete;
  CodecHandle& operator=(const CodecHandle&) = delete;
  Codec* get() const { return codec_; }
  Codec* operator->() const { return codec_; }
  explicit operator bool() const { return codec_ != nullptr; }

 private:
  CodecType type_;
  Codec* codec_ = nullptr;
};
