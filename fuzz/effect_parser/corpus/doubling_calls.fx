technique T { pass { fragment %{
float f0(float x) { return x; }
float f1(float x) { return f0(x) + f0(x); }
float f2(float x) { return f1(x) + f1(x); }
float f3(float x) { return f2(x) + f2(x); }
float f4(float x) { return f3(x) + f3(x); }
float f5(float x) { return f4(x) + f4(x); }
float f6(float x) { return f5(x) + f5(x); }
float f7(float x) { return f6(x) + f6(x); }
float f8(float x) { return f7(x) + f7(x); }
float f9(float x) { return f8(x) + f8(x); }
float f10(float x) { return f9(x) + f9(x); }
float f11(float x) { return f10(x) + f10(x); }
float f12(float x) { return f11(x) + f11(x); }
float f13(float x) { return f12(x) + f12(x); }
float f14(float x) { return f13(x) + f13(x); }
float f15(float x) { return f14(x) + f14(x); }
float f16(float x) { return f15(x) + f15(x); }
float f17(float x) { return f16(x) + f16(x); }
float f18(float x) { return f17(x) + f17(x); }
float f19(float x) { return f18(x) + f18(x); }
float f20(float x) { return f19(x) + f19(x); }
float f21(float x) { return f20(x) + f20(x); }
float f22(float x) { return f21(x) + f21(x); }
float f23(float x) { return f22(x) + f22(x); }
void main() { gw_FragColor = vec4(f23(1.0)); }
%} } }
