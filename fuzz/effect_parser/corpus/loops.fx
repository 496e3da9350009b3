param float[8] w = 0.125;
technique T { pass { fragment %{
float sum() { float s = 0.0; for (int i = 0; i < 8; ++i) { s += w[i]; } return s; }
void main() {
  float a = sum();
  for (int i = 7; i >= 0; i--) { for (int k = 0; k <= 16; k += 4) { a += w[i] * float(k); } }
  float c[4] = float[](1.0, 2.0, 3.0, 4.0);
  gw_FragColor = vec4(a, c[2], 0.0, 1.0);
}
%} } }
