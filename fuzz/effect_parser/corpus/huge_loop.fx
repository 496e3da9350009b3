technique T { pass { fragment %{
void main() { float a = 0.0; for (int i = 0; i < 1000000000; i++) { a += 1.0; } gw_FragColor = vec4(a); }
%} } }
